#pragma once
// Command-line options of the corvella program.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvella {

struct Options {
    bool Headless = false;
    std::string Script;     // file, or "-" for standard input; empty: no script
    std::string DataDir;    // empty: the user's data directory
    std::string AssetsDir;  // empty: found next to the program or in the source tree
    std::string ConfigFile; // JSON object of setting overrides
    int Width = 720;
    int Height = 1280;
    bool SizeGiven = false;
    double Dt = 1.0 / 60.0;
    std::optional<uint64_t> Seed;
    std::optional<std::string> Utc; // ISO 8601 instant for the virtual device clock
    std::optional<int> TzOffsetMinutes;
    std::string Language;      // empty: from the locale
    std::optional<double> Dpi; // the screen's dots per inch; see DpiForRun
    bool RenderEveryFrame = false;
    bool ShowHelp = false;
    bool ShowVersion = false;
};

struct OptionsResult {
    Options Values;
    std::string Error; // empty when the options are valid
};

OptionsResult ParseOptions(const std::vector<std::string>& arguments);
// The short synopsis printed after a wrong option.
const char* UsageText();
// --help: the synopsis, every option with its default, where the data is kept and the exit
// statuses.
std::string HelpText();
// --version: the program's name and version, one line.
std::string VersionText();

// The density the run reports: --dpi when given; for a script, that of a screen 360 dp across
// its short side (160 x short side / 360), so scripted runs do not depend on the machine;
// absent for a player's window, which reports its display's.
std::optional<double> DpiForRun(const Options& options);

} // namespace corvella
