#pragma once
// One search of the winnability watch: the solver on a copy of one position, either on a
// worker thread of its own or in pieces that the frame loop runs (the browser has no
// threads; scripts and tests want the same verdict at the same frame on every machine).
// Dropping it stops the worker between two pieces, which take well under a millisecond; the
// worker then frees the search's memory on its own (tens of megabytes, milliseconds to give
// back), so the frame that drops it never waits.

#include "solver/KlondikeSolver.h"
#include "solver/SolveSession.h"
#include "solver/TableLayout.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>

namespace corvella {

class WatchSearch {
public:
    enum class Runner { Worker, Frames };

    // Positions per piece: on the worker, a cancel is seen within one; in frames a slice may
    // run over by one, and a piece of a search whose closed set is nearly full can take
    // 20 µs a position.
    static constexpr uint64_t PiecePositions = 256;
    static constexpr uint64_t FramePiecePositions = 64;

    // A worker is only started where threads exist; elsewhere the search runs in frames.
    WatchSearch(Runner runner, const SolveOptions& options, TableLayout layout);
    ~WatchSearch();
    WatchSearch(const WatchSearch&) = delete;
    WatchSearch& operator=(const WatchSearch&) = delete;

    static bool ThreadsAvailable();

    // In frames: searches on for about `seconds` of real time (pieces are whole, so it may
    // run over by one). With a worker it does nothing.
    void WorkFor(double seconds);
    // In frames: searches on for exactly `positions` positions, the same on every machine.
    void WorkPositions(uint64_t positions);
    bool InFrames() const { return !worker; }

    bool Done() const { return state->done.load(std::memory_order_acquire); }
    // The verdict; only once Done.
    const SolveResult& Result() const { return state->session.Result(); }

private:
    // What the worker shares with the table: the last of the two to let go frees it.
    struct State {
        State(const SolveOptions& options, TableLayout layout) : session(options, std::move(layout)) {}
        SolveSession session;
        std::atomic<bool> done{false};
        std::atomic<bool> cancelled{false};
    };
    static void RunOnWorker(const std::shared_ptr<State>& state);

    std::shared_ptr<State> state;
    bool worker = false; // a worker thread searches (detached: it ends within a piece of a cancel)
};

} // namespace corvella
