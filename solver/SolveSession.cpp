/*
 * Drives a search piece by piece and replays a win before reporting it. The constructor either
 * starts the search or ends the session at once with a note; Advance runs it until Finish stores
 * the verdict.
 */
#include "solver/SolveSession.h"

#include "solver/Search.h"
#include "solver/SolutionReplay.h"

#include <string>
#include <utility>

namespace corvella {

SolveSession::SolveSession(const SolveOptions& solveOptions, TableLayout position)
    : options(solveOptions), layout(std::move(position)) {
    std::string problem = layout.Problem();
    if (problem.empty() && options.DrawCount != 1 && options.DrawCount != 3) problem = "draw count must be 1 or 3";
    if (!problem.empty()) {
        result.Note = problem;
        done = true;
        return;
    }
    result.Note = "searching";
    // The search refers to the member, since the parameter has been moved from and ends with the
    // constructor.
    search = std::make_unique<klondike::SearchInPieces>(options, layout);
}

// Defined here, where SearchInPieces is a complete type, as unique_ptr needs that to delete it.
SolveSession::~SolveSession() = default;

bool SolveSession::Advance(uint64_t positions) {
    if (done) return true;
    if (search->Advance(positions)) Finish();
    return done;
}

uint64_t SolveSession::Nodes() const { return search ? search->Nodes() : result.Stats.Nodes; }

void SolveSession::Finish() {
    // Fetched before the reset destroys the search; from then on Nodes reads its count from this
    // result.
    result = search->Result();
    search.reset();
    done = true;
    if (result.Outcome != SolveOutcome::Win) return;
    ReplayResult replay = ReplaySolution(layout, options.DrawCount, result.Steps);
    if (!replay.Won) {
        result.Outcome = SolveOutcome::Unknown;
        result.Note = "solution refused by the replay check: " + replay.Error;
        result.Steps.clear();
    }
}

} // namespace corvella
