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
    int DrawCount = 1;                            // 1 or 3
    double TimeLimitSeconds = 0;                  // 0: no limit; reaching it gives Unknown
    uint64_t NodeLimit = 0;                       // 0: no limit; a budget that repeats exactly
    size_t TableByteLimit = size_t{512} << 20;    // closed set; growth briefly needs 1.5 times this
};

struct SolveStats {
    uint64_t Nodes = 0;          // positions expanded
    size_t States = 0;           // distinct positions stored
    size_t PeakTableBytes = 0;
    double Seconds = 0;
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
