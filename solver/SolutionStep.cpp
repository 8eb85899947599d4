/*
 * Turns steps into text and back. SolutionFromString cuts the text at whitespace and hands each
 * piece to SolutionStep::FromString, which checks form and number ranges but not whether the move
 * is legal on a table.
 */
#include "solver/SolutionStep.h"

#include <charconv>

namespace corvella {

namespace {
// The whole text must be one number: from_chars succeeds on "3x" by stopping at the x, so the end
// is compared too. Empty text, a leading space or a plus sign fails.
bool ParseInt(std::string_view text, int& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}
} // namespace

std::string SolutionStep::ToString() const {
    switch (Kind) {
    case StepKind::Draw: return "D";
    case StepKind::Redeal: return "R";
    case StepKind::Move: break;
    }
    return std::to_string(From) + ":" + std::to_string(To) + ":" + std::to_string(Count);
}

std::optional<SolutionStep> SolutionStep::FromString(std::string_view text) {
    if (text == "D") return MakeDraw();
    if (text == "R") return MakeRedeal();
    size_t first = text.find(':');
    size_t second = first == std::string_view::npos ? first : text.find(':', first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    int from = 0, to = 0, count = 0;
    // In "3:5:2" the colons are at 1 and 3, which gives 3, 5 and 2. A third colon would stay in
    // the last part, where ParseInt refuses it.
    if (!ParseInt(text.substr(0, first), from) || !ParseInt(text.substr(first + 1, second - first - 1), to) ||
        !ParseInt(text.substr(second + 1), count)) {
        return std::nullopt;
    }
    // Tested while the values are still int, because MakeMove narrows them to int8_t, where 256
    // would turn into 0.
    if (from < -1 || from > 10 || to < 0 || to > 10 || count < 1 || count > 13) return std::nullopt;
    return MakeMove(from, to, count);
}

std::string SolutionToString(const std::vector<SolutionStep>& steps) {
    std::string text;
    for (const SolutionStep& step : steps) {
        if (!text.empty()) text += ' ';
        text += step.ToString();
    }
    return text;
}

std::optional<std::vector<SolutionStep>> SolutionFromString(std::string_view text) {
    std::vector<SolutionStep> steps;
    size_t start = 0;
    while (start < text.size()) {
        if (text[start] == ' ' || text[start] == '\n' || text[start] == '\t' || text[start] == '\r') {
            ++start;
            continue;
        }
        size_t end = start;
        while (end < text.size() && text[end] != ' ' && text[end] != '\n' && text[end] != '\t' && text[end] != '\r')
            ++end;
        std::optional<SolutionStep> step = SolutionStep::FromString(text.substr(start, end - start));
        if (!step) return std::nullopt;
        steps.push_back(*step);
        start = end;
    }
    return steps;
}

} // namespace corvella
