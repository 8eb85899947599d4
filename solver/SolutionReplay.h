#pragma once
// The replay checker: plays a solution step by step on its own plain model of the table
// (lists of cards per pile, the game's legality rules written out again, nothing shared with
// the solver's search) and says whether every step was legal and the game ended won.

#include "solver/Deal.h"
#include "solver/SolutionStep.h"
#include "solver/TableLayout.h"

#include <string>
#include <vector>

namespace corvella {

struct ReplayResult {
    bool Won = false;    // every step legal and all four foundations full at the end
    int FailedStep = -1; // index of the first illegal step, -1 when all were legal
    std::string Error;   // why that step was refused, or why the end is not a win
};

// Deals `deal` the way the game does (seven sweeps from the stock's top) and replays.
ReplayResult ReplaySolution(const Deal& deal, int drawCount, const std::vector<SolutionStep>& steps);
// Replays from a hand-made position.
ReplayResult ReplaySolution(const TableLayout& layout, int drawCount, const std::vector<SolutionStep>& steps);

} // namespace corvella
