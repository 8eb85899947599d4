#pragma once
// The search behind KlondikeSolver: depth-first searches over positions with a closed set,
// run in passes. First short searches with restarts in varied move orders, by turns of the
// whole game and of a much smaller one without swaps and foundation cards coming back down,
// whose wins are real wins; then, in draw three, the same deal in draw one, whose losses are
// losses of draw three too (every draw-three line is a draw-one line); then, if none
// settled it, the complete search.

#include "solver/KlondikeSolver.h"
#include "solver/TableLayout.h"

namespace corvella::klondike {

// Solves the layout, which must be one that TableLayout::Problem accepts and draw count 1
// or 3. A win's steps are not yet checked by the replay checker.
SolveResult RunSearch(const SolveOptions& options, const TableLayout& layout);

} // namespace corvella::klondike
