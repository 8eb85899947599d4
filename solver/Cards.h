#pragma once
// The solver's card code: suit * 13 + (number - 1), suits in CardSuit order (hearts and
// diamonds red, spades and clubs black). Small enough to index tables and fit a byte.

#include <cstdint>

namespace corvella {

using CardCode = uint8_t;

constexpr int CardCodeCount = 52;

constexpr int CodeRank(int code) { return code % 13 + 1; }
constexpr int CodeSuit(int code) { return code / 13; }
constexpr bool CodeIsRed(int code) { return code < 26; }
constexpr int MakeCode(int suit, int rank) { return suit * 13 + rank - 1; }

// True when `child` may lie on `parent` in a column: one rank lower, the other colour.
constexpr bool CodeFitsOn(int child, int parent) {
    return CodeRank(parent) == CodeRank(child) + 1 && CodeIsRed(parent) != CodeIsRed(child);
}

} // namespace corvella
