// corvella-solver: solves deals, generates winnable deals, checks solutions, and measures
// the solver over random deals. Run without arguments for the usage.

#include "solver/DealGenerator.h"
#include "solver/KlondikeSolver.h"
#include "solver/SolutionReplay.h"

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace corvella;

const char* Usage =
    "usage:\n"
    "  corvella-solver solve --draw N (--deal TEXT | --file F) [--timeout S] [--nodes N]\n"
    "      prints win, lose or unknown; after a win the steps on the next line\n"
    "      (D draw, R redeal, FROM:TO:COUNT a move; -1 waste, 0..6 columns, 7..10 foundations)\n"
    "  corvella-solver generate --draw N --count K --seed S [--out DIR] [--nodes N] [--jobs J]\n"
    "                           [--easy NODES] [--solutions FILE]\n"
    "      K winnable deals, the same for the same seed; files DIR/0..K-1 or one deal per line\n"
    "  corvella-solver check --draw N (--deal TEXT | --file F) --steps TEXT\n"
    "      replays steps with the independent checker and prints won or the refused step\n"
    "  corvella-solver bench --draw N --count K [--seed S] [--first I] [--timeout S] [--jobs J]\n"
    "                        [--clock cpu|wall] [--deals I,J,...] [--quick-share F]\n"
    "                        [--relaxed-share F] [--verbose 1]\n"
    "      solves K random deals, one per worker, and reports times, decided and won shares;\n"
    "      the limit counts each worker's CPU time unless --clock wall\n";

// Holds the options as raw text, keyed by name without the leading dashes. Conversion happens at
// each lookup, so an option that a command does not know is stored and simply not read.
struct Arguments {
    std::map<std::string, std::string> Values;

    bool Has(const std::string& key) const { return Values.count(key) > 0; }
    std::string Text(const std::string& key, const std::string& fallback = "") const {
        auto it = Values.find(key);
        return it == Values.end() ? fallback : it->second;
    }
    // Gives nothing both for an absent option and for text that is not entirely a decimal number:
    // "12x" stops at the x and is refused. Callers that use value_or therefore take their default
    // in either case.
    std::optional<long long> Number(const std::string& key) const {
        auto it = Values.find(key);
        if (it == Values.end()) return std::nullopt;
        char* end = nullptr;
        long long value = std::strtoll(it->second.c_str(), &end, 10);
        if (end == it->second.c_str() || *end != '\0') return std::nullopt;
        return value;
    }
    // The fallback covers only an absent option. strtod reads the number at the start of the text
    // and gives 0 when there is none.
    double Real(const std::string& key, double fallback) const {
        auto it = Values.find(key);
        if (it == Values.end()) return fallback;
        return std::strtod(it->second.c_str(), nullptr);
    }
};

// Reads name and value pairs from index first onwards. A value is taken as it stands, even if it
// begins with dashes, and a repeated option overwrites the earlier one.
std::optional<Arguments> ParseArguments(int argc, char** argv, int first) {
    Arguments args;
    for (int i = first; i < argc; ++i) {
        std::string key = argv[i];
        // An option in the last place has no value. Without the second test the read below would
        // reach argv[argc], a null pointer, from which a string must not be built.
        if (key.rfind("--", 0) != 0 || i + 1 >= argc) {
            std::cerr << "expected --option value, got \"" << key << "\"\n";
            return std::nullopt;
        }
        args.Values[key.substr(2)] = argv[++i];
    }
    return args;
}

std::optional<int> DrawCount(const Arguments& args) {
    std::optional<long long> draw = args.Number("draw");
    // The test runs on the long long, before the narrowing to int. Otherwise 4294967297 would
    // commonly wrap to 1 and pass as a valid draw count.
    if (!draw || (*draw != 1 && *draw != 3)) {
        std::cerr << "--draw must be 1 or 3\n";
        return std::nullopt;
    }
    return static_cast<int>(*draw);
}

// Takes the deal text from --deal, or from --file when --deal is absent, so --deal wins if both
// are given. Each failure prints its own message, and callers only need to return their exit code.
std::optional<Deal> ReadDeal(const Arguments& args) {
    std::string text;
    if (args.Has("deal")) {
        text = args.Text("deal");
    } else if (args.Has("file")) {
        std::ifstream in(args.Text("file"), std::ios::binary);
        if (!in) {
            std::cerr << "cannot read " << args.Text("file") << "\n";
            return std::nullopt;
        }
        std::ostringstream content;
        content << in.rdbuf();
        text = content.str();
    } else {
        std::cerr << "give --deal TEXT or --file F\n";
        return std::nullopt;
    }
    std::string error;
    std::optional<Deal> deal = Deal::FromText(text, &error);
    if (!deal) std::cerr << "not a deal: " << error << "\n";
    return deal;
}

// The exit code is 0 for a decided deal, won or lost, 1 for an unknown one and 2 for bad input.
// The answer goes to standard output and the figures to standard error, so a script can read the
// answer alone.
int Solve(const Arguments& args) {
    std::optional<int> draw = DrawCount(args);
    std::optional<Deal> deal = ReadDeal(args);
    // Both inputs are read before either is tested, so one run reports a bad draw count and a bad
    // deal together.
    if (!draw || !deal) return 2;
    SolveOptions options;
    options.DrawCount = *draw;
    options.TimeLimitSeconds = args.Real("timeout", 60);
    options.NodeLimit = static_cast<uint64_t>(args.Number("nodes").value_or(0));
    SolveResult result = KlondikeSolver(options).Solve(*deal);
    std::cout << SolveOutcomeName(result.Outcome);
    if (!result.Note.empty()) std::cout << " (" << result.Note << ")";
    std::cout << "\n";
    if (result.Outcome == SolveOutcome::Win) std::cout << SolutionToString(result.Steps) << "\n";
    std::cerr << "steps " << result.Steps.size() << ", positions " << result.Stats.Nodes << ", stored "
              << result.Stats.States << ", " << std::lround(result.Stats.Seconds * 1000) << " ms\n";
    return result.Outcome == SolveOutcome::Unknown ? 1 : 0;
}

// The exit code is 0 when the steps win the deal, 1 when they do not and 2 when the input cannot
// be read, so a script can tell a failed solution from a bad call.
int Check(const Arguments& args) {
    std::optional<int> draw = DrawCount(args);
    std::optional<Deal> deal = ReadDeal(args);
    if (!draw || !deal) return 2;
    std::optional<std::vector<SolutionStep>> steps = SolutionFromString(args.Text("steps"));
    if (!steps) {
        std::cerr << "--steps is not a list of steps\n";
        return 2;
    }
    ReplayResult replay = ReplaySolution(*deal, *draw, *steps);
    std::cout << (replay.Won ? "won" : replay.Error) << "\n";
    return replay.Won ? 0 : 1;
}

// Each deal comes through the callback and is written out there, before the run is over. The
// summary goes to standard error, which leaves only deal texts on standard output when no
// directory is given.
int Generate(const Arguments& args) {
    std::optional<int> draw = DrawCount(args);
    std::optional<long long> count = args.Number("count");
    std::optional<long long> seed = args.Number("seed");
    if (!draw || !count || *count < 1 || !seed) {
        std::cerr << Usage;
        return 2;
    }
    GenerateOptions options;
    options.DrawCount = *draw;
    options.Count = static_cast<int>(*count);
    options.Seed = static_cast<uint64_t>(*seed);
    // The option's present value serves as its own fallback, so the default in GenerateOptions
    // stays in force unless --nodes is given.
    options.NodeLimit = static_cast<uint64_t>(args.Number("nodes").value_or(static_cast<long long>(options.NodeLimit)));
    options.Threads = static_cast<int>(args.Number("jobs").value_or(0));
    options.EasyNodeLimit = static_cast<uint64_t>(args.Number("easy").value_or(0));
    std::filesystem::path out = args.Text("out");
    if (!out.empty()) {
        std::error_code error;
        // The overload with an error code reports a failure instead of throwing. A directory that
        // already exists is not an error.
        std::filesystem::create_directories(out, error);
        if (error) {
            std::cerr << "cannot create " << out << ": " << error.message() << "\n";
            return 1;
        }
    }
    std::ofstream solutions;
    if (args.Has("solutions")) {
        solutions.open(args.Text("solutions"), std::ios::binary);
        if (!solutions) {
            std::cerr << "cannot write " << args.Text("solutions") << "\n";
            return 1;
        }
    }
    // A failed deal file does not stop the run. It is remembered here and turns the exit code into
    // 1 once the remaining deals are done.
    bool failed = false;
    GenerateSummary summary = DealGenerator(options).Run([&](const GeneratedDeal& deal) {
        std::string text = deal.Cards.ToText();
        if (out.empty()) {
            std::cout << text << "\n";
        } else {
            std::ofstream file(out / std::to_string(deal.Number), std::ios::binary);
            file << text; // no line break: the file is exactly one deal text
            if (!file) failed = true;
        }
        if (solutions) solutions << deal.Number << " " << SolutionToString(deal.Steps) << "\n";
    });
    std::cerr << summary.Deals << " winnable deals from " << summary.Candidates << " candidates\n";
    return failed ? 1 : 0;
}

// The result of one deal, with times in seconds. Workers fill these in and the totals are computed
// only after all workers have ended.
struct BenchRecord {
    SolveOutcome Outcome = SolveOutcome::Unknown;
    double Seconds = 0;
    double CpuSeconds = 0;
    uint64_t Nodes = 0;
    size_t PeakBytes = 0;
    bool LossFromOpenStock = false;
};

// Picks the value nearest to the share p of the sorted list, without interpolation. For ten
// values, p = 0.9 gives 0.9 * 9 + 0.5 = 8.6, so index 8, the ninth smallest, while the median is
// index 5. The list is taken by value because it is sorted here, and the caller's order must stay.
double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    size_t i = static_cast<size_t>(std::floor(p * static_cast<double>(values.size() - 1) + 0.5));
    // Keeps the index inside the list even if p is above 1.
    return values[std::min(i, values.size() - 1)];
}

void PrintTimes(const char* label, const std::vector<double>& ms) {
    std::printf("%s median %.2f ms, 90%% %.1f ms, 99%% %.0f ms, max %.0f ms\n", label, Percentile(ms, 0.5),
                Percentile(ms, 0.9), Percentile(ms, 0.99), Percentile(ms, 1.0));
}

// Wilson score interval for k successes in n trials, 95 %.
std::pair<double, double> Wilson(double k, double n) {
    // With no trials there is nothing to estimate, and the divisions by n below would fail.
    if (n <= 0) return {0, 0};
    const double z = 1.959964;
    double p = k / n, z2 = z * z;
    // The centre is pulled from p towards one half, more strongly for small n. For 8 wins in 10, p
    // is 0.8, the centre about 0.717 and the half width about 0.227, so the interval runs from
    // 0.490 to 0.943.
    double centre = (p + z2 / (2 * n)) / (1 + z2 / n);
    double half = z * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n)) / (1 + z2 / n);
    return {centre - half, centre + half};
}

// Spreads the deals over a pool of workers and sums up after all have joined. A deal is chosen by
// seed and index, so the number of workers and the order in which they take deals do not change
// which deals are measured.
int Bench(const Arguments& args) {
    std::optional<int> draw = DrawCount(args);
    std::optional<long long> count = args.Number("count");
    if (!draw || !count || *count < 1) {
        std::cerr << Usage;
        return 2;
    }
    uint64_t seed = static_cast<uint64_t>(args.Number("seed").value_or(20240601));
    uint64_t first = static_cast<uint64_t>(args.Number("first").value_or(0));
    int jobs =
        static_cast<int>(args.Number("jobs").value_or(static_cast<long long>(std::thread::hardware_concurrency())));
    SolveOptions options;
    options.DrawCount = *draw;
    options.TimeLimitSeconds = args.Real("timeout", 10);
    std::string clock = args.Text("clock", "cpu");
    if (clock != "cpu" && clock != "wall") {
        std::cerr << "--clock must be cpu or wall\n";
        return 2;
    }
    // On the CPU clock, time that a worker spends waiting for a core does not count towards its
    // limit, so running more workers than cores does not by itself use up the limit.
    options.LimitThreadCpuTime = clock == "cpu";
    options.QuickPassShare = args.Real("quick-share", options.QuickPassShare);
    options.RelaxedPassShare = args.Real("relaxed-share", options.RelaxedPassShare);
    // --deals I,J,...: only these candidates (e.g. the hard ones of an earlier run).
    std::vector<uint64_t> indices;
    // The stream stops being good once getline meets the end of the text, but the last piece has
    // been delivered by then and is still handled. Empty pieces, as in "3,,5" or after a trailing
    // comma, are skipped, so an absent option leaves the list empty.
    for (std::istringstream in(args.Text("deals")); in.good();) {
        std::string piece;
        std::getline(in, piece, ',');
        if (piece.empty()) continue;
        char* end = nullptr;
        uint64_t index = std::strtoull(piece.c_str(), &end, 10);
        // strtoull alone would accept leading spaces and signs, and would turn "-1" into a huge
        // number. Requiring a digit in front rules these out, and the end test refuses text such
        // as "12x".
        if (!std::isdigit(static_cast<unsigned char>(piece[0])) || *end != '\0') {
            std::cerr << "--deals takes candidate numbers separated by commas, not \"" << piece << "\"\n";
            return 2;
        }
        indices.push_back(index);
    }
    // A list from --deals replaces the range. Otherwise --first 100 with --count 3 gives
    // candidates 100, 101 and 102.
    if (indices.empty()) {
        for (long long i = 0; i < *count; ++i) indices.push_back(first + static_cast<uint64_t>(i));
    }
    // Sized before the threads start and not resized while they run, so each worker can write its
    // own slots without a lock.
    std::vector<BenchRecord> records(indices.size());
    std::atomic<size_t> next{0};
    std::mutex printMutex;
    bool verbose = args.Text("verbose") == "1";
    auto work = [&] {
        // Each worker has its own solver and uses it for all the deals it takes, so the threads
        // share no solver state through this object.
        KlondikeSolver solver(options);
        // The atomic increment hands each index to exactly one worker, and a worker that finishes
        // early takes the next deal at once. A worker ends when the index it draws is past the
        // list.
        for (size_t i = next++; i < records.size(); i = next++) {
            Deal deal = DealGenerator::Candidate(seed, indices[i]);
            SolveResult result = solver.Solve(deal);
            records[i] = {result.Outcome,     result.Stats.Seconds,        result.Stats.CpuSeconds,
                          result.Stats.Nodes, result.Stats.PeakTableBytes, result.Stats.LossFromOpenStock};
            if (verbose) {
                // The lock covers only the printing, so lines from different workers do not mix
                // and solving is not held up by it.
                std::lock_guard<std::mutex> lock(printMutex);
                std::cerr << indices[i] << " " << SolveOutcomeName(result.Outcome) << " " << result.Stats.Seconds
                          << " s " << result.Stats.CpuSeconds << " s cpu " << result.Stats.Nodes << " nodes"
                          << (result.Note.empty() ? "" : " (" + result.Note + ")") << "\n";
            }
        }
    };
    std::vector<std::thread> pool;
    // hardware_concurrency may return 0 when the number of cores is not known, so at least one
    // worker is started.
    for (int i = 0; i < std::max(1, jobs); ++i) pool.emplace_back(work);
    // The records may be read only after these joins, which also make the workers' writes visible
    // to this thread.
    for (std::thread& t : pool) t.join();

    std::vector<double> ms, cpuMs;
    double wins = 0, losses = 0, openStockLosses = 0;
    size_t peak = 0;
    for (const BenchRecord& r : records) {
        ms.push_back(r.Seconds * 1000);
        cpuMs.push_back(r.CpuSeconds * 1000);
        // A comparison adds 1 when it holds and 0 when it does not.
        wins += r.Outcome == SolveOutcome::Win;
        losses += r.Outcome == SolveOutcome::Lose;
        openStockLosses += r.LossFromOpenStock;
        peak = std::max(peak, r.PeakBytes);
    }
    // At least 1, because either --deals named a candidate or --count passed its check, so the
    // divisions by n below are defined.
    double n = static_cast<double>(records.size());
    double decided = wins + losses;
    // The interval is computed over the decided deals only. Unknown ones appear in the separate
    // bounds printed below.
    auto [low, high] = Wilson(wins, decided);
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("draw %d, %zu deals, seed %llu, %d workers, %.0f s limit (%s time)\n", *draw, records.size(),
                static_cast<unsigned long long>(seed), jobs, options.TimeLimitSeconds, clock.c_str());
    PrintTimes("wall time per deal:", ms);
    PrintTimes("CPU time per deal: ", cpuMs);
    std::printf("decided: %.1f%% (%.0f won, %.0f lost, %.0f unknown); losses proven with the whole stock open: %.0f\n",
                100 * decided / n, wins, losses, n - decided, openStockLosses);
    // The last two shares bound the full result by counting every unknown deal first as lost, then
    // as won. With 80 won, 15 lost and 5 unknown of 100, this prints 84.21 % among decided and
    // 80.00 % to 85.00 % overall. The floor of 1 avoids 0 / 0 when no deal was decided.
    std::printf("won among decided: %.2f%% (95%% interval %.2f%% .. %.2f%%); all unknown won/lost: %.2f%% .. %.2f%%\n",
                100 * wins / std::max(1.0, decided), 100 * low, 100 * high, 100 * wins / n, 100 * (n - losses) / n);
    // The table size is in bytes, but Linux gives ru_maxrss in kilobytes, hence the two different
    // divisors for megabytes.
    std::printf("largest closed set per worker: %.0f MB; process peak RSS %.0f MB\n",
                static_cast<double>(peak) / 1048576.0, static_cast<double>(usage.ru_maxrss) / 1024.0);
    return 0;
}

} // namespace

// Returns 2 for a call it cannot understand, otherwise the command's own exit code. Options are
// parsed before the command name is looked at, so a malformed option is reported even with an
// unknown command.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << Usage;
        return 2;
    }
    std::string command = argv[1];
    std::optional<Arguments> args = ParseArguments(argc, argv, 2);
    if (!args) return 2;
    if (command == "solve") return Solve(*args);
    if (command == "generate") return Generate(*args);
    if (command == "check") return Check(*args);
    if (command == "bench") return Bench(*args);
    std::cerr << Usage;
    return 2;
}
