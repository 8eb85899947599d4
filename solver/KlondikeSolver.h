#pragma once
// Solves Klondike as this game plays it, with every card known: draw one or three, unlimited
// passes through the stock, any Ace to any empty foundation, only a King (or a run on one)
// to an empty column, runs picked up from any face-up card, cards back from a foundation to
// a column. A win always comes with a solution that the replay checker has accepted; a loss
// is only reported after a search that no pruning of winning lines could have cut short.

#include "solver/Deal.h"
#include "solver/SolutionStep.h"
#include "solver/TableLayout.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace corvella {

enum class SolveOutcome { Win, Lose, Unknown };

// "win", "lose", "unknown".
const char* SolveOutcomeName(SolveOutcome outcome);

struct SolveOptions {
    int DrawCount = 1;           // 1 or 3
    double TimeLimitSeconds = 0; // 0: no limit; reaching it gives Unknown
    // The limit counts the solving thread's CPU time instead of wall time, so that a run on a
    // busy machine decides the same deals as one on an idle machine.
    bool LimitThreadCpuTime = false;
    uint64_t NodeLimit = 0;                    // 0: no limit; a budget that repeats exactly
    size_t TableByteLimit = size_t{512} << 20; // closed set; growth briefly needs 1.5 times this
    // The closed set grows a little at each new position instead of all at once (see
    // StateTable): for searches run in slices of a frame, where one doubling would stall it.
    bool SpreadTableGrowth = false;
    // Share of the time or node budget for the first, quick pass (short searches, see the solver).
    double QuickPassShare = 0.1;
    // Draw three: share of what is left after it for a draw-one search that can only prove
    // a loss (see the solver); 0 leaves it out.
    double RelaxedPassShare = 0.25;
    // The quick pass's restarts take turns with searches of the whole game (see the solver);
    // without, they all search the smaller game.
    bool QuickPassWholeGame = true;
};

// The settings the generated deals (the shipped ones and the deal store's) are solved with.
// They stay as they are when the defaults above are tuned, so that a seed and a budget keep
// giving the same deals and the shipped ones keep their budget.
SolveOptions DealGenerationOptions(int drawCount, uint64_t nodeLimit);

struct SolveStats {
    uint64_t Nodes = 0; // positions expanded
    size_t States = 0;  // distinct positions stored
    size_t PeakTableBytes = 0;
    double Seconds = 0;    // wall time
    double CpuSeconds = 0; // the solving thread's CPU time
    // Draw three: the loss was proven in the game where every stock card is playable at any
    // time (a superset of draw three's lines), not by the complete search.
    bool LossFromOpenStock = false;
};

struct SolveResult {
    SolveOutcome Outcome = SolveOutcome::Unknown;
    std::vector<SolutionStep> Steps; // the winning line when Outcome is Win
    std::string Note;                // for Unknown: "time", "nodes", "memory" or a problem
    SolveStats Stats;
};

class KlondikeSolver {
public:
    explicit KlondikeSolver(const SolveOptions& options);

    SolveResult Solve(const Deal& deal) const;
    SolveResult Solve(const TableLayout& layout) const;

private:
    SolveOptions options;
};

} // namespace corvella
