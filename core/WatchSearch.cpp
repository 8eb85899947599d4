#include "core/WatchSearch.h"

#include <chrono>
#include <utility>

namespace corvella {

WatchSearch::WatchSearch(Runner runner, const SolveOptions& options, TableLayout layout)
    : session(options, std::move(layout)) {
    if (session.Done()) {
        done.store(true, std::memory_order_release);
        return;
    }
#ifndef __EMSCRIPTEN__
    if (runner == Runner::Worker) worker = std::make_unique<std::thread>([this] { RunOnWorker(); });
#else
    (void)runner;
#endif
}

WatchSearch::~WatchSearch() {
    cancelled.store(true, std::memory_order_relaxed);
#ifndef __EMSCRIPTEN__
    if (worker) worker->join();
#endif
}

bool WatchSearch::ThreadsAvailable() {
#ifndef __EMSCRIPTEN__
    return true;
#else
    return false;
#endif
}

void WatchSearch::RunOnWorker() {
    while (!cancelled.load(std::memory_order_relaxed)) {
        if (session.Advance(PiecePositions)) {
            done.store(true, std::memory_order_release);
            return;
        }
    }
}

void WatchSearch::WorkFor(double seconds) {
    if (worker || Done()) return;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    do {
        if (session.Advance(PiecePositions)) done.store(true, std::memory_order_release);
    } while (!Done() && Clock::now() < end);
}

void WatchSearch::WorkPositions(uint64_t positions) {
    if (worker || Done()) return;
    if (session.Advance(positions)) done.store(true, std::memory_order_release);
}

} // namespace corvella
