// The winnability watch's cost and reach, measured as the game runs it:
//   reach        positions reached by random play from random deals (a player's kind of
//                positions: useful moves at random, else a draw), each searched as the watch
//                searches it (its options and bounds, in pieces); the share decided within
//                1 s and 5 s of the searching thread's CPU time, and what stops the rest;
//   slices       the browser's way, natively: the search in slices of at most 2 ms, one per
//                frame; how long each slice really took (a piece that ends past the 2 ms
//                runs over, and so does a growth of the closed set);
//   table frames the desktop's way: the real table on the headless engine, each frame
//                timed while the worker thread searches (a draw every 100 frames drops the
//                search and starts another), and with the watch off.
// Usage: watch_bench [positions per draw count = 200] [jobs = 4]
//
// Target: no frame more than 4 ms over its cost without the watch.
//
// Measured on the development machine (Debian 12, 15 cores shared with other work; 200
// positions per draw count, 4 jobs; times are the searching thread's CPU time):
//   draw 1: decided within 1 s 95.5%, within 5 s 96.5% (123 wins, 70 losses; the other 7
//           reached the 32 MB closed set); median 0.000 s, 90th percentile 0.034 s
//   draw 3: decided within 1 s 92.0%, within 5 s 98.5% (70 wins, 127 losses; 3 at the bound);
//           median 0.000 s, 90th percentile 0.31 s
//   slices, on the 8 slowest positions of each: about 26,000 slices, CPU median 2.02 ms, 99th
//           percentile 2.14 ms; 21 over 4 ms (0.08%, worst 19 ms), where a pass ends and frees
//           a large closed set (the native allocator unmaps it; the browser's only marks it
//           free)
//   table frames with the worker searching: median 0.003 ms, worst 0.12-0.42 ms, against
//           0.04-0.09 ms with the watch off
// In the browser (bench/web_watch_bench.mjs, headless Chromium, twelve draws of a fresh deal,
// each position decided within a frame or two): frame work median 0.8 ms, max 4.4 ms with the
// watch on, 0.7 and 4.2 ms with it off; the page sleeps once the searches are over.

#include "BenchTable.h"
#include "base/Log.h"
#include "base/Random.h"
#include "core/GamePlay.h"
#include "core/SolverPosition.h"
#include "core/TableAutomation.h"
#include "core/WatchSearch.h"
#include "core/WinnabilityWatch.h"
#include "core/rules/TableRules.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Prefs.h"
#include "engine/ResourceLoader.h"
#include "engine/RunContext.h"
#include "engine/Screen.h"
#include "persist/GameData.h"
#include "persist/PermanentData.h"
#include "persist/Storage.h"
#include "shell/BackKeyManager.h"
#include "shell/SoundManager.h"
#include "solver/Deal.h"
#include "solver/SolveSession.h"
#include "table/ScreenRotation.h"
#include "table/TableComponents.h"
#include "testing/MemoryPrefs.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace corvella {
namespace {

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

double Percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    size_t at = std::min(values.size() - 1, static_cast<size_t>(share * static_cast<double>(values.size())));
    return values[at];
}

std::vector<CardRecord> DeckOf(uint64_t seed) {
    std::vector<CardRecord> deck;
    for (CardCode code : Deal::Shuffled(seed).Entries)
        deck.push_back({CodeRank(code), static_cast<CardSuit>(CodeSuit(code))});
    return deck;
}

// One move of random play: a useful move (the hint search's) three times in four, else a
// draw or a redeal; false when nothing is left to do.
bool RandomMove(TableRules& rules, Random& rng) {
    std::vector<UserShowHintInfo> hints;
    rules.FindHints(&hints);
    std::erase_if(hints, [](const UserShowHintInfo& hint) { return hint.ToColumn == Pile::StockHint; });
    if (!hints.empty() && rng.Range(0, 4) != 0) {
        const UserShowHintInfo& hint = hints[static_cast<size_t>(rng.Range(0, static_cast<int>(hints.size())))];
        int count = 1;
        if (!hint.IsLastCard && Pile::IsColumn(hint.FromColumn)) {
            const TablePiles::Cards& column = rules.Piles().Columns[static_cast<size_t>(hint.FromColumn)];
            count = static_cast<int>(std::count_if(column.begin(), column.end(), [](auto& c) { return c.FaceUp; }));
        }
        if (rules.Move(hint.FromColumn, count, hint.ToColumn)) return true;
    }
    if (rules.CanDraw()) return rules.Draw() > 0;
    if (rules.CanRedeal()) return rules.Redeal();
    return false;
}

struct Sample {
    TableLayout Layout;
    int Draw = 1;
};

// Every 15th position of a random game from each deal, up to `count`.
std::vector<Sample> RandomPositions(int draw, size_t count) {
    std::vector<Sample> samples;
    for (uint64_t seed = 1; samples.size() < count; ++seed) {
        TableRules rules;
        rules.StartGame(DeckOf(seed), {draw == 3 ? DrawCount::Three : DrawCount::One, Scoring::Standard});
        Random rng{static_cast<uint32_t>(seed * 7 + 1)};
        for (int move = 0; move <= 75 && samples.size() < count; ++move) {
            if (move % 15 == 0) samples.push_back({SolverLayout(rules.Piles()), draw});
            if (!RandomMove(rules, rng) || rules.IsWon()) break;
        }
    }
    return samples;
}

struct Outcome {
    SolveOutcome Verdict = SolveOutcome::Unknown;
    std::string Note;
    double CpuSeconds = 0;
};

Outcome SearchAsTheWatchDoes(const Sample& sample, const SolveOptions& options) {
    SolveSession session(options, sample.Layout);
    const double start = ThreadCpuSeconds();
    while (!session.Advance(WatchSearch::PiecePositions)) {}
    return {session.Result().Outcome, session.Result().Note, ThreadCpuSeconds() - start};
}

// Returns the positions that took longest, slowest first.
std::vector<Sample> Reach(int draw, size_t count, int jobs) {
    const std::vector<Sample> samples = RandomPositions(draw, count);
    const SolveOptions options = WinnabilityWatch::SearchOptions(draw);
    std::vector<Outcome> outcomes(samples.size());
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    for (int j = 0; j < jobs; ++j) {
        workers.emplace_back([&] {
            for (size_t i; (i = next.fetch_add(1)) < samples.size();)
                outcomes[i] = SearchAsTheWatchDoes(samples[i], options);
        });
    }
    for (std::thread& worker : workers) worker.join();

    size_t in1 = 0, in5 = 0, decided = 0, wins = 0, losses = 0;
    std::map<std::string, size_t> open;
    std::vector<double> times;
    for (const Outcome& o : outcomes) {
        const bool known = o.Verdict != SolveOutcome::Unknown;
        decided += known;
        wins += o.Verdict == SolveOutcome::Win;
        losses += o.Verdict == SolveOutcome::Lose;
        in1 += known && o.CpuSeconds <= 1;
        in5 += known && o.CpuSeconds <= 5;
        if (!known) ++open[o.Note];
        if (known) times.push_back(o.CpuSeconds);
    }
    const double n = static_cast<double>(outcomes.size());
    std::printf(
        "draw %d: %zu positions: decided within 1 s %.1f%%, within 5 s %.1f%%, within the budget %.1f%% "
        "(%zu wins, %zu losses); median decided %.3f s, 90th %.3f s",
        draw, outcomes.size(), 100.0 * static_cast<double>(in1) / n, 100.0 * static_cast<double>(in5) / n,
        100.0 * static_cast<double>(decided) / n, wins, losses, Percentile(times, 0.5), Percentile(times, 0.9));
    for (const auto& [note, number] : open) std::printf("; open (%s) %zu", note.c_str(), number);
    std::printf("\n");
    std::vector<size_t> order(samples.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return outcomes[a].CpuSeconds > outcomes[b].CpuSeconds; });
    std::vector<Sample> slowest;
    for (size_t i = 0; i < order.size() && i < 8; ++i) slowest.push_back(samples[order[i]]);
    return slowest;
}

// The browser's slices, natively: each WorkFor(2 ms) timed, on the positions that take
// longest (a closed set that grows to its bound).
void Slices(int draw, const std::vector<Sample>& samples) {
    // Wall time is what a frame feels; the thread's CPU time leaves out the other programs
    // of a busy machine.
    std::vector<double> wall, cpu;
    for (const Sample& sample : samples) {
        SolveOptions options = WinnabilityWatch::SearchOptions(draw);
        options.SpreadTableGrowth = true; // as the watch runs it in frames
        WatchSearch search(WatchSearch::Runner::Frames, options, sample.Layout);
        for (int frame = 0; frame < 2500 && !search.Done(); ++frame) {
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = ThreadCpuSeconds();
            search.WorkFor(WinnabilityWatch::SliceSeconds);
            cpu.push_back(1000 * (ThreadCpuSeconds() - cpuStart));
            wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    auto over = [](const std::vector<double>& ms) {
        return static_cast<size_t>(std::count_if(ms.begin(), ms.end(), [](double v) { return v > 4; }));
    };
    std::printf(
        "slices, draw %d: %zu slices over %zu positions: wall median %.2f ms, 99th %.2f ms, worst %.2f ms, "
        "%zu over 4 ms; CPU median %.2f ms, 99th %.2f ms, worst %.2f ms, %zu over 4 ms\n",
        draw, wall.size(), samples.size(), Percentile(wall, 0.5), Percentile(wall, 0.99), Percentile(wall, 1.0),
        over(wall), Percentile(cpu, 0.5), Percentile(cpu, 0.99), Percentile(cpu, 1.0), over(cpu));
}

// The real table on the headless engine, a fresh deal, frames timed.
struct Table : BenchTable {
    GamePlay* table = nullptr;

    explicit Table(bool watch) {
        PermanentData::Instance().WatchWinnable = watch;
        WinnabilityWatch::InBackground = true;
        table = OpenTable(*resources.Instantiate("GamePlay", engine->Root()));
    }
    double Frame() {
        auto start = std::chrono::steady_clock::now();
        Step(1.0 / 60);
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
};

void TableFrames(bool watch, uint64_t seed) {
    Table t(watch);
    for (int i = 0; i < 30; ++i) t.Frame();
    GameData& game = GameData::Instance();
    game.Init();
    game.CardRecordList = DeckOf(seed);
    game.Restart = true;
    t.table->StartGame();
    std::vector<double> frames;
    int searching = 0;
    for (int i = 0; i < 600; ++i) {
        // Now and then a draw: the search of the old position is dropped, a new one starts.
        if (i % 100 == 50 && !t.table->WashedCardsList.empty())
            t.table->OnCardBackPressedAction(*t.table->WashedCardsList.back());
        frames.push_back(t.Frame());
        searching += t.table->Watch().SearchesOnWorker();
    }
    std::printf(
        "table frames, watch %s, deal %llu: median %.3f ms, worst %.3f ms over %zu frames (%d of them with "
        "the worker searching), verdict %s\n",
        watch ? "on" : "off", static_cast<unsigned long long>(seed), Percentile(frames, 0.5), Percentile(frames, 1.0),
        frames.size(), searching, SolveOutcomeName(t.table->Watch().Verdict()));
}

} // namespace
} // namespace corvella

int main(int argc, char** argv) {
    using namespace corvella;
    RunContext context; // the watch's settings, as the game has them
    const size_t count = argc > 1 ? static_cast<size_t>(std::atoi(argv[1])) : 200;
    const int jobs = argc > 2 ? std::atoi(argv[2]) : 4;
    std::vector<Sample> slowest[2];
    for (int draw : {1, 3}) slowest[draw / 3] = Reach(draw, count, jobs);
    for (int draw : {1, 3}) Slices(draw, slowest[draw / 3]);
    // Deal 6 in draw one keeps the worker busy for seconds; deal 1 is won at once.
    for (uint64_t seed : {uint64_t{6}, uint64_t{1}}) {
        TableFrames(false, seed);
        TableFrames(true, seed);
    }
    return 0;
}
