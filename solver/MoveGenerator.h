#pragma once
// The moves the search tries from a position, each scored by MovePriority: whenever the
// position can be won, the first move of some winning line is among them (see the notes
// on pruning in KlondikeSolver.cpp). Moves that can wait are only offered when their use
// can still come (MoveUses); swaps and foundation cards coming down are mostly offered
// paired with their use, as one step.
//
// Made afresh for each position; it holds the position by reference and must not outlive it.

#include "solver/Move.h"
#include "solver/MoveUses.h"
#include "solver/Position.h"

#include <algorithm>
#include <cstdint>

namespace corvella::klondike {

class MoveGenerator {
public:
    // `restricted`: the quick pass's smaller game, without swaps and cards taken back from
    // foundations.
    MoveGenerator(const Position& position, bool draw3, bool restricted);

    // Upper bound on the moves of one position, which `out` must have room for.
    static constexpr int MaxMoves = 512;
    // Writes the moves to `out` and returns how many. The order is part of the search's
    // order among equal scores, so it stays the same from run to run.
    int Generate(Move* out) const;

private:
    Move* ColumnTopsUp(Move* out) const;
    Move* RunsAcross(Move* out) const;
    Move* SwapsWithTheirUse(Move* out, int s, int i, int targetA, int targetB) const;
    Move* StockAndWasteMoves(Move* out) const;
    Move* FoundationCardsDown(Move* out) const;
    bool ComesDownAlone(int card) const;
    Move* FoundationCardWithItsUse(Move* out, int suit, int card, int target) const;

    // The card at (c, index) is the lowest face-up one, with face-down cards under it.
    bool TurnsOver(int c, int index) const { return index == pos.Down[c] && pos.Down[c] > 0; }
    // Of two columns whose tops are twins, the one to build on when either will do: the one
    // with fewer face-down cards, whose top is least in the way.
    int Preferred(int a, int b) const {
        return pos.Down[a] != pos.Down[b] ? (pos.Down[a] < pos.Down[b] ? a : b) : std::min(a, b);
    }

    const Position& pos;
    bool draw3;
    bool restricted;
    StockReach stock;
    MoveUses uses;
    int8_t topOf[CardCodeCount]; // the column each card is the top of, -1 for none
    int firstEmpty = -1;         // the only empty column a King is offered
};

} // namespace corvella::klondike
