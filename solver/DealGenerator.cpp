/*
 * Solves numbered candidates on worker threads and passes the accepted ones to the sink in number
 * order. Each worker takes the next number from a shared counter and files its verdict in a map;
 * the calling thread takes verdicts out strictly by number, so thread timing does not reorder the
 * deals. One mutex guards the map and the hand-out position, and one condition variable wakes both
 * sides.
 */
#include "solver/DealGenerator.h"

#include "solver/KlondikeSolver.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace corvella {

namespace {

bool Easy(const GenerateOptions& options, const SolveResult& result) {
    if (options.EasyNodeLimit == 0) return true;
    if (result.Stats.Nodes > options.EasyNodeLimit) return false;
    int redeals = 0;
    for (const SolutionStep& step : result.Steps) {
        if (step.Kind == SolutionStep::StepKind::Redeal) ++redeals;
        // Columns are numbered 0 to 6; a move from a higher pile rules the deal out at once,
        // however few its redeals.
        if (step.Kind == SolutionStep::StepKind::Move && step.From >= 7) return false;
    }
    return redeals <= options.EasyMaxRedeals;
}

} // namespace

DealGenerator::DealGenerator(const GenerateOptions& generateOptions) : options(generateOptions) {}

GenerateSummary DealGenerator::Run(const std::function<void(const GeneratedDeal&)>& sink) const {
    GenerateSummary summary;
    if (options.Count <= 0) return summary;
    int threads =
        options.Threads > 0 ? options.Threads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

    std::mutex mutex;
    std::condition_variable ready;
    std::map<uint64_t, std::optional<GeneratedDeal>> decided; // candidate -> deal if winnable
    std::atomic<uint64_t> nextCandidate{0};
    std::atomic<bool> stop{false};
    // Workers run at most this far ahead of the deal being handed out, bounding the memory
    // kept for finished candidates.
    const uint64_t window = static_cast<uint64_t>(threads) * 64;
    uint64_t emitted = 0; // guarded by mutex: next candidate to hand out

    SolveOptions solveOptions =
        DealGenerationOptions(options.DrawCount, options.EasyNodeLimit ? options.EasyNodeLimit : options.NodeLimit);
    solveOptions.TableByteLimit = size_t{256} << 20;

    auto work = [&] {
        KlondikeSolver solver(solveOptions);
        for (;;) {
            uint64_t index = nextCandidate.fetch_add(1);
            {
                std::unique_lock<std::mutex> lock(mutex);
                // With 4 threads the window is 256, so candidate 256 waits until candidate 0 has
                // been taken out. The candidate due next always passes, so the window cannot hold
                // up the calling thread.
                ready.wait(lock, [&] { return stop.load() || index < emitted + window; });
            }
            if (stop) return;
            Deal deal = Candidate(options.Seed, index);
            SolveResult result = solver.Solve(deal);
            std::optional<GeneratedDeal> found;
            if (result.Outcome == SolveOutcome::Win && Easy(options, result)) {
                found = GeneratedDeal{0, index, deal, std::move(result.Steps)};
            }
            std::lock_guard<std::mutex> lock(mutex);
            // Failures are filed too, as an empty optional; without them the calling thread would
            // wait forever at that number.
            decided.emplace(index, std::move(found));
            ready.notify_all();
        }
    };
    std::vector<std::thread> pool;
    for (int i = 0; i < threads; ++i) pool.emplace_back(work);

    while (summary.Deals < options.Count) {
        std::optional<GeneratedDeal> next;
        {
            // The lock ends with this block, so workers can file verdicts while the sink runs.
            std::unique_lock<std::mutex> lock(mutex);
            ready.wait(lock, [&] { return decided.count(emitted) > 0; });
            auto it = decided.find(emitted);
            next = std::move(it->second);
            decided.erase(it);
            ++emitted;
            ready.notify_all();
        }
        ++summary.Candidates;
        if (next) {
            next->Number = summary.Deals++;
            sink(*next);
        }
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Set under the mutex, so that no worker can test the old value and then fall asleep after
        // the notification.
        stop = true;
        ready.notify_all();
    }
    for (std::thread& t : pool) t.join();
    return summary;
}

} // namespace corvella
