/*
 * Turns moves into text and back: five fields joined by '_', and a list of moves joined by '|', so
 * neither separator can be mistaken for the other. Writing a list appends each move's text;
 * reading cuts at the bars and parses each piece on its own. The first piece that fails makes the
 * whole result nullopt, never a shortened list.
 */
#include "core/model/UserAction.h"

#include <array>
#include <charconv>

namespace corvella {

namespace {

// A leading minus is accepted, so "-2_-1_3_False_False" gives From -2 and To -1. No range is
// checked beyond that of int32_t.
std::optional<int32_t> ParseInt32(std::string_view text) {
    int32_t value = 0;
    const auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || code != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// `lower` must already be in lower case, as only `text` is folded. Just A to Z are folded,
// whatever the locale.
bool EqualsIgnoringCase(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] + ('a' - 'A')) : text[i];
        if (c != lower[i]) return false;
    }
    return true;
}

std::optional<bool> ParseBoolean(std::string_view text) {
    if (EqualsIgnoringCase(text, "true")) return true;
    if (EqualsIgnoringCase(text, "false")) return false;
    return std::nullopt;
}

const char* BooleanText(bool value) { return value ? "True" : "False"; }

} // namespace

std::string UserAction::ToString() const {
    return std::to_string(From) + "_" + std::to_string(To) + "_" + std::to_string(MoveCount) + "_" +
        BooleanText(LastCardBack) + "_" + BooleanText(IsResetWashCard);
}

std::optional<UserAction> UserAction::StringToUserAction(std::string_view text) {
    std::array<std::string_view, 5> pieces;
    // With four pieces the search at i = 3 finds no separator and fails; with six, the one at i =
    // 4 still finds a separator and fails.
    for (size_t i = 0; i < pieces.size(); ++i) {
        const size_t separator = text.find('_');
        const bool lastPiece = i + 1 == pieces.size();
        // Exactly five pieces: a separator after each but the last.
        if ((separator == std::string_view::npos) != lastPiece) return std::nullopt;
        pieces[i] = text.substr(0, separator);
        if (!lastPiece) text.remove_prefix(separator + 1);
    }
    std::optional<int32_t> from = ParseInt32(pieces[0]);
    std::optional<int32_t> to = ParseInt32(pieces[1]);
    std::optional<int32_t> moveCount = ParseInt32(pieces[2]);
    std::optional<bool> lastCardBack = ParseBoolean(pieces[3]);
    std::optional<bool> isResetWashCard = ParseBoolean(pieces[4]);
    // The record is filled only once all five fields have parsed, so no half-read action gets out.
    if (!from || !to || !moveCount || !lastCardBack || !isResetWashCard) return std::nullopt;
    UserAction action;
    action.From = *from;
    action.To = *to;
    action.MoveCount = *moveCount;
    action.LastCardBack = *lastCardBack;
    action.IsResetWashCard = *isResetWashCard;
    return action;
}

std::string UserActionListToString(const std::vector<UserAction>& list) {
    std::string text;
    // 18 is the length of "0_3_1_False_False" and its bar; longer entries just make the string
    // grow.
    text.reserve(list.size() * 18);
    for (size_t i = 0; i < list.size(); ++i) {
        if (i > 0) text.push_back('|');
        text.append(list[i].ToString());
    }
    return text;
}

std::optional<std::vector<UserAction>> StringToUserActionList(std::string_view text) {
    std::vector<UserAction> list;
    // No actions are written as empty text, which the five-piece parser would reject.
    if (text.empty()) return list;
    for (;;) {
        const size_t separator = text.find('|');
        std::optional<UserAction> action = UserAction::StringToUserAction(text.substr(0, separator));
        if (!action) return std::nullopt;
        list.push_back(*action);
        if (separator == std::string_view::npos) return list;
        text.remove_prefix(separator + 1);
    }
}

} // namespace corvella
