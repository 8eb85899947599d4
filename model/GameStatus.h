/*
 * Fixes the number of each game state and declares its conversion to a name and back.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace corvella {

enum class GameStatus : int32_t { Start = 0, Playing = 1, Win = 2, Clear = 3 };

const char* GameStatusName(GameStatus status); // "Start", "Playing", "Win", "Clear"
std::optional<GameStatus> ParseGameStatus(std::string_view text);

} // namespace corvella
