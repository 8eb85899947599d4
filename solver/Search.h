#pragma once
// The search behind KlondikeSolver: depth-first searches over positions with a closed set,
// run in passes. First short searches with restarts in varied move orders, by turns of the
// whole game and of a much smaller one without swaps and foundation cards coming back down,
// whose wins are real wins; then, in draw three, the same deal in draw one, whose losses are
// losses of draw three too (every draw-three line is a draw-one line); then, if none
// settled it, the complete search.

#include "solver/KlondikeSolver.h"
#include "solver/TableLayout.h"

#include <cstdint>
#include <memory>

namespace corvella::klondike {

// Solves the layout, which must be one that TableLayout::Problem accepts and draw count 1
// or 3. A win's steps are not yet checked by the replay checker.
SolveResult RunSearch(const SolveOptions& options, const TableLayout& layout);

// The same search run in pieces: it visits the same positions in the same order and comes
// to the same verdict, but stops after each piece and goes on from there at the next.
class SearchInPieces {
public:
    // The layout as for RunSearch; it must outlive the search.
    SearchInPieces(const SolveOptions& options, const TableLayout& layout);
    ~SearchInPieces();
    SearchInPieces(const SearchInPieces&) = delete;
    SearchInPieces& operator=(const SearchInPieces&) = delete;

    // Searches about `budget` more positions (0: to the end); true once the verdict is in.
    bool Advance(uint64_t budget);
    // The verdict once Advance said so; a win's steps are not yet checked by the replay checker.
    SolveResult Result() const;
    uint64_t Nodes() const; // positions searched so far

private:
    struct Walk;
    std::unique_ptr<Walk> walk;
};

} // namespace corvella::klondike
