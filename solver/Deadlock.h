#pragma once
// Dead ends the search need not enter: positions in which some set of cards can never leave
// their places, so the game cannot be won from them whatever the moves.

#include "solver/Position.h"

namespace corvella::klondike {

// There is a set of column cards (Kings excepted: an empty column can always take them in
// principle) such that each card's foundation predecessors and both parents lie under
// cards of the set (or are cards of the set under it), and it does not lie on a parent
// outside the set that could carry it away. No card of such a set can ever be the first
// of the set to move.
bool Deadlocked(const Position& pos);

} // namespace corvella::klondike
