/*
 * Converts a game status to its name and back, using the enum value as the index into one table.
 */
#include "model/GameStatus.h"

namespace corvella {

namespace {
constexpr const char* StatusNames[] = {"Start", "Playing", "Win", "Clear"};
}

// A value outside the table is written as "Clear".
const char* GameStatusName(GameStatus status) {
    int index = static_cast<int>(status);
    return index >= 0 && index < 4 ? StatusNames[index] : "Clear";
}

std::optional<GameStatus> ParseGameStatus(std::string_view text) {
    for (int i = 0; i < 4; ++i) {
        if (text == StatusNames[i]) return static_cast<GameStatus>(i);
    }
    return std::nullopt;
}

} // namespace corvella
