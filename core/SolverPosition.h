#pragma once
// The table's position in the solver's terms, and the solver's steps in the table's: the
// winnability watch hands the solver a copy of the piles and reads its winning line back.

#include "core/rules/TablePiles.h"
#include "core/rules/TableRules.h"
#include "solver/SolutionStep.h"
#include "solver/TableLayout.h"

#include <optional>
#include <vector>

namespace corvella {

// The same piles, card for card: stock and waste with their top last, each column split
// into its face-down and face-up parts, foundations 7..10 as they lie.
TableLayout SolverLayout(const TablePiles& piles);

// Plays one step of a solver's line on the rules; false when the rules refuse it.
bool PlayStep(TableRules& rules, const SolutionStep& step);

// The redeals a line needs: with a limit on passes (Vegas) a line that needs more is no win.
int RedealsIn(const std::vector<SolutionStep>& steps);

} // namespace corvella
