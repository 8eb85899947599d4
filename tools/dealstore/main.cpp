// corvella-dealstore: builds the remote deal store, a folder that any static web server can
// serve: data2/data1/0..41341 and data2/data3/0..38300, each one winnable deal text.
// The same seeds and budget give the same store on any machine. Run without arguments for
// the usage.

#include "model/DealConfig.h"
#include "solver/DealGenerator.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

namespace {

const char* Usage =
    "usage: corvella-dealstore --out DIR [--seed S] [--draw 1|3|both] [--count N] [--nodes N] [--jobs J]\n"
    "  Writes DIR/data2/data1/0..41341 and DIR/data2/data3/0..38300. With --count N only the\n"
    "  first N of each are searched for; every later number then names one of them (a link to\n"
    "  deal number mod N), so the game, which asks for any number of the numbering, finds a\n"
    "  winnable deal at each.\n"
    "  Draw one uses seed S, draw three seed S + 1 (default S = 2024). Each candidate deal gets\n"
    "  --nodes positions of search (default 300000); one not won within them is passed over.\n";

// Numbers `held`..`full` - 1 as links to the deal `number % held` beside them.
bool FillNumbering(const std::filesystem::path& folder, int held, int full) {
    // Nothing is left to link when the search filled the whole numbering. The test for zero also
    // keeps `number % held` below from dividing by zero.
    if (held <= 0 || held >= full) return true;
    for (int number = held; number < full; ++number) {
        std::filesystem::path link = folder / std::to_string(number);
        std::error_code error;
        // create_symlink fails on a name that already exists, so an entry left by an earlier run
        // into the same folder has to go first. The error of this call is not looked at, since the
        // next call overwrites it.
        std::filesystem::remove(link, error);
        // The target is a bare file name, which resolves against the link's own folder, so the
        // store can be moved or served from elsewhere. With 100 deals held, number 250 links to
        // "50"; the remainder is below `held`, so a link leads to a deal file and not to another
        // link.
        std::filesystem::create_symlink(std::to_string(number % held), link, error);
        if (error) {
            std::cerr << "cannot link " << link << ": " << error.message() << "\n";
            return false;
        }
    }
    std::cerr << "numbers " << held << ".." << full - 1 << " name the " << held << " deals above\n";
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::map<std::string, std::string> args;
    for (int i = 1; i + 1 < argc; i += 2) args[argv[i]] = argv[i + 1];
    // argc counts the program name, so complete option and value pairs make it odd; an even count
    // means an option lacks its value.
    if (argc % 2 == 0 || !args.count("--out")) {
        std::cerr << Usage;
        return 2;
    }
    namespace fs = std::filesystem;
    fs::path out = args["--out"];
    uint64_t seed = args.count("--seed") ? std::strtoull(args["--seed"].c_str(), nullptr, 10) : 2024;
    std::string which = args.count("--draw") ? args["--draw"] : "both";
    long long limit = args.count("--count") ? std::atoll(args["--count"].c_str()) : -1;
    uint64_t nodes = args.count("--nodes") ? std::strtoull(args["--nodes"].c_str(), nullptr, 10) : 300'000;
    int jobs = args.count("--jobs") ? std::atoi(args["--jobs"].c_str()) : 0;

    for (int draw : {1, 3}) {
        if (which != "both" && which != std::to_string(draw)) continue;
        // The table is indexed by draw count less one, so draw one reads entry 0 and draw three
        // entry 2.
        int full = corvella::Config::WinDealGitHubCount[draw - 1];
        corvella::GenerateOptions options;
        options.DrawCount = draw;
        // The comparison is done in long long, so the cast only sees values from 0 to below
        // `full`. The default of -1, like a limit at or above `full`, selects the full numbering.
        options.Count = limit >= 0 && limit < full ? static_cast<int>(limit) : full;
        options.Seed = seed + (draw == 3 ? 1 : 0);
        options.NodeLimit = nodes;
        options.Threads = jobs;
        fs::path folder = out / "data2" / ("data" + std::to_string(draw));
        std::error_code error;
        fs::create_directories(folder, error);
        if (error) {
            std::cerr << "cannot create " << folder << ": " << error.message() << "\n";
            return 1;
        }
        auto begin = std::chrono::steady_clock::now();
        bool failed = false;
        corvella::GenerateSummary summary =
            corvella::DealGenerator(options).Run([&](const corvella::GeneratedDeal& deal) {
                std::ofstream file(folder / std::to_string(deal.Number), std::ios::binary);
                file << deal.Cards.ToText(); // exactly one deal text, no line break
                // A stream that could not be opened is also in a failed state, so this one test
                // covers opening as well as writing. The flag is read only after Run returns.
                if (!file) failed = true;
                // Numbers start at 0, so deal 4999 reports 5000 deals.
                if ((deal.Number + 1) % 5000 == 0)
                    std::cerr << "draw " << draw << ": " << deal.Number + 1 << " deals\n";
            });
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        std::cerr << "draw " << draw << ": " << summary.Deals << " winnable deals from " << summary.Candidates
                  << " candidates in " << seconds << " s\n";
        // After a failed write the links are not attempted. The fill starts from the number of
        // deals found, not the number asked for, and a failure here ends the program before any
        // later draw count.
        if (failed || !FillNumbering(folder, summary.Deals, full)) {
            std::cerr << "could not write every file under " << folder << "\n";
            return 1;
        }
    }
    return 0;
}
