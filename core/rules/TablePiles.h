#pragma once
// The thirteen piles of a table as card values, and the card model they keep.
//
// In every pile the last element is the top card: the stock's top is drawn next, a column's
// first element is its bottom card, a foundation's first its Ace.

#include "core/rules/TableCard.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace corvella {

struct TablePiles {
    using Cards = std::vector<TableCard>;

    Cards Stock;
    Cards Waste;
    std::array<Cards, 7> Columns;
    std::array<Cards, 4> Foundations;

    // The cards of a pile number (-2 stock, -1 waste, 0..6 columns, 7..10 foundations); null
    // for any other number.
    Cards* List(int32_t pile);
    const Cards* List(int32_t pile) const;

    size_t CardCount() const;
    // Empties every pile and keeps the room each has: once every pile has room for the most
    // cards it can hold, a game allocates nothing while it is played.
    void Clear();
    void ReserveRoom();

    // The first rule of the card model the piles break, in words, or empty: no card twice;
    // the stock face down and the waste face up; each foundation face up, one suit from its
    // Ace upwards; in a column no face-down card over a face-up one, the face-up cards one
    // run (each one rank below the card under it, in the other colour) and the top card face
    // up. A full table holds each of the 52 cards once; a test's position may hold fewer.
    std::string BrokenRule() const;

    friend bool operator==(const TablePiles&, const TablePiles&) = default;
};

} // namespace corvella
