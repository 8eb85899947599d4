#pragma once
// A solve that runs in pieces, for callers that cannot wait for a whole search: a frame
// loop spreads it over frames, a worker thread runs it piece by piece and drops it between
// two pieces when its position is gone. It comes to the same verdict as KlondikeSolver on
// the same layout and options, checked the same way (a win's line passes the replay check).

#include "solver/KlondikeSolver.h"
#include "solver/TableLayout.h"

#include <cstdint>
#include <memory>

namespace corvella {

namespace klondike {
class SearchInPieces;
}

class SolveSession {
public:
    SolveSession(const SolveOptions& options, TableLayout layout);
    ~SolveSession();
    SolveSession(const SolveSession&) = delete;
    SolveSession& operator=(const SolveSession&) = delete;

    // Searches about `positions` more positions (0: to the end); true once the verdict is in.
    // A piece of a few hundred positions takes well under a millisecond.
    bool Advance(uint64_t positions);
    bool Done() const { return done; }
    // The verdict once Done; Unknown with its note before.
    const SolveResult& Result() const { return result; }
    uint64_t Nodes() const; // positions searched so far

private:
    void Finish();

    SolveOptions options;
    TableLayout layout; // the search refers to it
    std::unique_ptr<klondike::SearchInPieces> search;
    SolveResult result;
    bool done = false;
};

} // namespace corvella
