/*
 * Runs one solver session piece by piece, either on a detached thread or from the caller's frames,
 * never both. The two sides share only the state block: `cancelled` goes to the worker, `done`
 * comes back, and the result may be read once `done` is set.
 */
#include "core/WatchSearch.h"

#include <chrono>
#include <memory>
#include <thread>
#include <utility>

namespace corvella {

WatchSearch::WatchSearch(Runner runner, const SolveOptions& options, TableLayout layout)
    : state(std::make_shared<State>(options, std::move(layout))) {
    if (state->session.Done()) {
        state->done.store(true, std::memory_order_release);
        return;
    }
#ifndef __EMSCRIPTEN__
    if (runner == Runner::Worker) {
        // The lambda holds its own shared pointer, so the state outlives this object if the worker
        // is still inside a piece.
        std::thread([shared = state] { RunOnWorker(shared); }).detach();
        worker = true;
    }
#else
    (void)runner;
#endif
}

WatchSearch::~WatchSearch() { state->cancelled.store(true, std::memory_order_relaxed); }

bool WatchSearch::ThreadsAvailable() {
#ifndef __EMSCRIPTEN__
    return true;
#else
    return false;
#endif
}

void WatchSearch::RunOnWorker(const std::shared_ptr<State>& shared) {
    while (!shared->cancelled.load(std::memory_order_relaxed)) {
        if (shared->session.Advance(PiecePositions)) {
            // Pairs with the acquire in Done: whoever sees true also sees the finished result.
            shared->done.store(true, std::memory_order_release);
            return;
        }
    }
}

void WatchSearch::WorkFor(double seconds) {
    // The session has no lock, so frames must not advance it while a worker does.
    if (worker || Done()) return;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    do {
        if (state->session.Advance(FramePiecePositions)) state->done.store(true, std::memory_order_release);
    } while (!Done() && Clock::now() < end);
}

void WatchSearch::WorkPositions(uint64_t positions) {
    if (worker || Done()) return;
    if (state->session.Advance(positions)) state->done.store(true, std::memory_order_release);
}

} // namespace corvella
