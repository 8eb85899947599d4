#pragma once
// A deal record as the game uses it: 52 entries in stock order. Entry 0 is the bottom card
// of the full stock and entry 51 its top card, the first one dealt. The layout it gives is
// fixed by the game's dealing order (seven sweeps from the stock's top, left to right).

#include "solver/Cards.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvella {

struct Deal {
    static constexpr int ColumnCount = 7;
    static constexpr int StockCount = 24; // cards left in the stock after the deal

    std::array<CardCode, CardCodeCount> Entries{};

    // "number|Suit" entries joined by "_", entry 0 first, no separator at the end.
    std::string ToText() const;

    // Reads a deal text. Accepts exactly 52 entries, each a decimal number 1..13, "|" and a
    // suit name or number, white space around a piece ignored, every card exactly once.
    // On failure returns nothing and, when `error` is given, says what was wrong.
    static std::optional<Deal> FromText(std::string_view text, std::string* error = nullptr);

    // The game's shuffle (each draw uniform over the rest of a fresh deck) on DealRandom.
    static Deal Shuffled(uint64_t seed);

    // True when every card occurs exactly once.
    bool IsComplete() const;

    // Deal record entry that lands in `column` (0..6) in sweep `sweep` (0..column); the card
    // of sweep `column` is the one dealt face up.
    static constexpr int EntryFor(int column, int sweep) {
        return 51 - (7 * sweep - sweep * (sweep - 1) / 2 + (column - sweep));
    }

    // Column `column` after the deal, bottom card first; the last card is face up.
    std::vector<CardCode> DealtColumn(int column) const;
    // The stock after the deal in drawing order: its top card (entry 23) first.
    std::array<CardCode, StockCount> StockInDrawOrder() const;

    friend bool operator==(const Deal&, const Deal&) = default;
};

} // namespace corvella
