#pragma once
// The four suits, their names and colours, and the pile numbers every record uses.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvella {

enum class CardSuit : int32_t { Heart = 0, Diamond = 1, Spade = 2, Club = 3 };

// "Heart", "Diamond", "Spade", "Club".
const char* CardSuitName(CardSuit suit);
// By name ("Heart", letter case as written) or by number ("0".."3").
std::optional<CardSuit> ParseCardSuit(std::string_view text);
// "Red" for hearts and diamonds, "Black" for spades and clubs.
const char* CardColorOf(CardSuit suit);

// Pile numbers: one integer names a pile everywhere.
namespace Pile {
constexpr int32_t StockHint = -3; // only in hint records: play from the stock
constexpr int32_t Stock = -2;
constexpr int32_t Waste = -1;
constexpr int32_t FirstColumn = 0;
constexpr int32_t ColumnCount = 7;
constexpr int32_t FirstFoundation = 7; // foundation index + 7
constexpr int32_t FoundationCount = 4;
constexpr bool IsColumn(int32_t pile) { return pile >= FirstColumn && pile < FirstColumn + ColumnCount; }
constexpr bool IsFoundation(int32_t pile) {
    return pile >= FirstFoundation && pile < FirstFoundation + FoundationCount;
}
} // namespace Pile

// Automation names: rank letter (A 2..9 T J Q K) and suit letter (H D S C), e.g. "TH".
std::string CardName(int32_t number, CardSuit suit);
bool ParseCardName(std::string_view name, int32_t& number, CardSuit& suit);

} // namespace corvella
