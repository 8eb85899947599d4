#pragma once
// The winnability watch: while a game is played the solver searches the position on the
// table in the background, and the watch keeps what has been proven along the game's line.
// It only ever reports a proof: "lose" when the search exhausted every line (or the
// position follows one already proven lost), "win" when a line was found and replayed (or
// the position lies before one proven winnable on the same line), "unknown" otherwise.
//
// Along one line of play a won position's predecessors are all winnable and a lost one's
// successors all lost, so the watch keeps two marks, history lengths on the present line:
// the latest position proven winnable and the earliest proven lost. An undo below a mark
// moves it down with the table; a lost position's successors need no search. Once the table
// is lost the search goes back over the line (halving the unproven stretch between the marks)
// to find the last winnable position, so that "undo to it" is exact.
//
// The search runs on a worker thread on the desktop and in pieces of at most 2 ms per frame
// in the browser; scripts and tests run a fixed number of positions per frame so that every
// run reaches the same verdict at the same frame. Its closed set is bounded so that a phone
// can hold it; a search that reaches the bound or the position budget ends as unknown.

#include "core/WatchSearch.h"
#include "core/rules/TableRules.h"
#include "engine/RunState.h"
#include "solver/KlondikeSolver.h"
#include "solver/SolutionStep.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace corvella {

class WinnabilityWatch {
public:
    // Set by the interactive loops: search in the background (a worker, or 2 ms slices where
    // there are no threads). Unset, as in scripts and tests: a fixed number of positions per
    // frame.
    static inline RunValue<struct WatchInBackgroundTag, bool> InBackground;
    static constexpr uint64_t PositionsPerFrame = 4000;
    static constexpr double SliceSeconds = 0.002;
    // Nothing is said this long into a deal (seconds of play, resumed games included).
    static constexpr double QuietSeconds = 8;
    // Positions one search may visit: about ten seconds of a desktop's search. What is still
    // open then stays unknown, and the watch costs nothing more until the table changes.
    // Tests lower it to reach "unknown" quickly.
    static inline RunValue<struct WatchBudgetTag, uint64_t, 12'000'000> PositionBudget;
    // The solver's bounds for one search.
    static SolveOptions SearchOptions(int drawCount);

    // Follows the table, once a frame: a new position drops the search of the old one and
    // starts its own unless what the watch knows settles it. `watching` false (no game in
    // play) drops the search too.
    void Follow(const TableRules& rules, bool watching, double dt);
    // This frame's share of the search, and a finished search's verdict taken in. A busy
    // frame (the deal's flight) gives no slice of its own in the background, so that the
    // animation keeps its budget; a worker searches on regardless.
    void Work(bool busyFrame = false);
    // A new deal or a game read back: nothing is known of it.
    void Forget();

    SolveOutcome Verdict() const { return verdict; }
    // Undos back to the last position proven winnable, while the table is lost; none when no
    // winnable position of this game is known.
    std::optional<int> UndosToWinnable() const;
    // A winning line from the position on the table, when a search found one; empty when
    // the win is known from the line alone or not known.
    const std::vector<SolutionStep>& WinningLine() const { return line; }
    // The table is proven lost and the quiet start is over.
    bool Speaks() const { return verdict == SolveOutcome::Lose && sinceDeal >= QuietSeconds; }
    // Seconds until a proven loss may be said; 0 when it may be said now.
    double SecondsUntilSpeaking() const { return sinceDeal >= QuietSeconds ? 0 : QuietSeconds - sinceDeal; }
    // A search runs in frames (it wants every frame), or on the worker (the table looks in
    // now and then for its verdict).
    bool SearchesInFrames() const { return search && search->InFrames(); }
    bool SearchesOnWorker() const { return search && !search->InFrames(); }

private:
    enum class Target { Table, LineBack };

    void NewPosition(const TableRules& rules);
    bool FollowsTheLine(const TableRules& rules) const;
    void StartSearch(const TableRules& position, Target target);
    void TakeVerdict(const SolveResult& result);
    // The next position of the line to search for the last winnable one, if one is left.
    void SearchBackAlongTheLine();
    // A win the rules allow: with a limit on passes the line may not need more redeals.
    bool Allowed(const SolveResult& result, const TableRules& position) const;

    bool known = false; // `table` holds the position followed
    TableRules table;   // a copy of the rules at the position followed, its history with it
    SolveOutcome verdict = SolveOutcome::Unknown;
    std::vector<SolutionStep> line;
    long winnableMark = -1;     // history length of the latest position proven winnable; -1: none
    long lostMark = -1;         // ... of the earliest proven lost on the present line; -1: none
    bool lineBackStuck = false; // a search back along the line ended unknown
    double sinceDeal = 0;
    std::unique_ptr<WatchSearch> search;
    Target searching = Target::Table;
    long searchedLength = 0; // history length of the position searched
    TableRules searched;     // the position searched (for a win's line under a pass limit)
};

} // namespace corvella
