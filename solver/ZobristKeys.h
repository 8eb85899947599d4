#pragma once
// The random numbers position keys are made of, one per card and place, and the mixer that
// spreads them. Fixed at compile time: keys must not change between runs, so that a node
// budget decides the same deals every time.

#include "solver/Cards.h"

#include <cstdint>

namespace corvella::klondike {

constexpr int ColumnCount = 7;

constexpr uint64_t Mix(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

struct ZobristKeys {
    uint64_t Card[CardCodeCount]{};  // a face-up card in a column
    uint64_t Talon[CardCodeCount]{}; // a card in the stock or waste
    // Column c with this many face-down cards (0 for none). A dealt table has at most six,
    // but a position given by hand may hold any number of the 52.
    uint64_t Down[ColumnCount][CardCodeCount + 1]{};

    constexpr ZobristKeys() {
        uint64_t x = 0x2545F4914F6CDD1Dull;
        auto next = [&x] { return Mix(x += 0x9E3779B97F4A7C15ull); };
        for (uint64_t& k : Card) k = next();
        for (uint64_t& k : Talon) k = next();
        for (auto& column : Down) {
            column[0] = 0;
            for (int i = 1; i <= CardCodeCount; ++i) column[i] = next();
        }
    }
};

inline constexpr ZobristKeys KeyTable{};
inline const ZobristKeys& Keys() { return KeyTable; }

} // namespace corvella::klondike
