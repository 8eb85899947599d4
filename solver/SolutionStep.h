#pragma once
// One player action of a solution, in the game's own terms so that it maps one to one onto
// the controller: a draw (a tap on the stock), a redeal (the stock-reset button), or a move
// of Count cards from the top of pile From onto pile To. Piles use the game's numbers:
// -1 waste, 0..6 columns, 7..10 foundations (a foundation takes the suit of its first Ace).
// Text form: "D", "R", or "From:To:Count" (e.g. "-1:7:1", "3:5:2"), steps separated by spaces.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvella {

struct SolutionStep {
    enum class StepKind : uint8_t { Draw, Redeal, Move };

    StepKind Kind = StepKind::Draw;
    int8_t From = 0;
    int8_t To = 0;
    int8_t Count = 0;

    static SolutionStep MakeDraw() { return {StepKind::Draw, 0, 0, 0}; }
    static SolutionStep MakeRedeal() { return {StepKind::Redeal, 0, 0, 0}; }
    static SolutionStep MakeMove(int from, int to, int count) {
        return {StepKind::Move, static_cast<int8_t>(from), static_cast<int8_t>(to), static_cast<int8_t>(count)};
    }

    std::string ToString() const;
    static std::optional<SolutionStep> FromString(std::string_view text);

    friend bool operator==(const SolutionStep&, const SolutionStep&) = default;
};

std::string SolutionToString(const std::vector<SolutionStep>& steps);
// Nothing on a malformed step. The empty text is the empty solution.
std::optional<std::vector<SolutionStep>> SolutionFromString(std::string_view text);

} // namespace corvella
