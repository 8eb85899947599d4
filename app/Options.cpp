/*
 * Turns the command line into an Options value, or into the message for the first argument it
 * cannot use. One pass runs left to right: a flag sets its field, and other options consume the
 * following argument and check it through the small parsers at the top. Options are judged one at
 * a time, so combinations are not examined here, and help and version requests are only recorded.
 * The default density is worked out separately from the finished values.
 */
#include "app/Options.h"

#include "base/DateTime.h"
#include "base/Version.h"
#include "engine/Screen.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace corvella {

namespace {

// The shortest frame a run takes: a day-long step is already 864 million frames of it. Far shorter
// frames make even a short step last for ever, and one below the clock's rounding no longer moves
// the clock at all.
constexpr double ShortestDt = 1e-4;

// Succeeds only when the whole text is the number: "12px" stops at the p and fails, as do empty
// text, leading spaces, a plus sign and a value too large for T.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// std::stod throws on text that is no number or is out of range, and the catch turns that into
// false. It also reads "inf" and "nan", hence the isfinite test: a NaN would slip through the
// callers' range checks, since every comparison with it is false.
bool ParseDouble(const std::string& text, double& out) {
    try {
        size_t used = 0;
        out = std::stod(text, &used);
        return used == text.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}

// Splits at the first x, so "720x1280x2" leaves "1280x2" for the height and is refused. The
// outputs may already be overwritten when this returns false: "720x10" stores both numbers before
// the range test fails.
bool ParseSize(const std::string& text, int& width, int& height) {
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    return ParseNumber(text.substr(0, x), width) && ParseNumber(text.substr(x + 1), height) && width >= 64 &&
           height >= 64 && width <= 16384 && height <= 16384;
}

} // namespace

const char* UsageText() {
    return "usage: corvella [--headless] [--script FILE|-] [--data-dir DIR] [--assets DIR]\n"
           "                [--config FILE] [--size WxH] [--dt SECONDS] [--seed N]\n"
           "                [--utc ISO8601] [--tz-offset MINUTES] [--language NAME]\n"
           "                [--render-every-frame] [--dpi N] [--help] [--version]\n";
}

// The limits and defaults in this text are written by hand, so a changed range in ParseOptions has
// to be changed here and in its error message too.
std::string HelpText() {
    return std::string(UsageText()) +
           "\n"
           "Klondike patience in a window. With --script the game plays JSON command\n"
           "lines on a virtual clock, one answer line each on standard output; with\n"
           "--headless as well it opens no window.\n"
           "\n"
           "  --headless            no window: draw off screen (needs --script)\n"
           "  --script FILE|-       read the script from FILE, or from standard input\n"
           "  --data-dir DIR        keep the player's data in DIR/prefs.sqlite3 instead of\n"
           "                        $XDG_DATA_HOME/corvella (or ~/.local/share/corvella)\n"
           "  --assets DIR          the game's assets (default: beside the program, or\n"
           "                        ../share/corvella/assets from its folder)\n"
           "  --config FILE         a JSON object of setting overrides on top of the\n"
           "                        assets' Settings.json\n"
           "  --size WxH            the screen in pixels, 64..16384 a side (a script's\n"
           "                        default 720x1280; a window takes the screen's shape)\n"
           "  --dt SECONDS          a script's frame time, 0.0001..1 (default 1/60)\n"
           "  --seed N              seed the random source (default: system entropy)\n"
           "  --utc ISO8601         a script's device clock, e.g. 2026-12-23T10:00:00Z\n"
           "  --tz-offset MINUTES   the clock's offset from UTC, -840..840 (default: the\n"
           "                        machine's)\n"
           "  --language NAME       the texts' language, e.g. English, ChineseSimplified\n"
           "                        (default: from LC_ALL, LC_MESSAGES or LANG)\n"
           "  --dpi N               the screen's density, 48..1000 (default: the\n"
           "                        display's; a script's 160 x short side / 360)\n"
           "  --render-every-frame  a script draws every frame, not only changed ones\n"
           "  -h, --help            show this help and exit\n"
           "  --version             show the version and exit\n"
           "\n"
           "Exit status: 0 after a quit; 1 when the game cannot start; 2 for a wrong\n"
           "option, a --config file or script that cannot be read, or a malformed script\n"
           "line. SIGINT, SIGTERM and SIGHUP save the game as its quit does; the status is\n"
           "then 128 + the signal's number (130, 143, 129).\n";
}

std::string VersionText() { return std::string("corvella ") + GameVersion + "\n"; }

// A given density wins. Without a script the empty result leaves the choice to the display, and
// RunDesktop then asks the window to report it. A script's density follows the shorter side, so
// 720x1280 gives 160 * 720 / 360 = 320, and turning the screen gives the same.
std::optional<double> DpiForRun(const Options& options) {
    if (options.Dpi) return options.Dpi;
    if (options.Script.empty()) return std::nullopt;
    return 160.0 * std::min(options.Width, options.Height) / 360.0;
}

// On failure the result still carries whatever earlier arguments set, so Error must be looked at
// before Values. A repeated value option keeps its last value.
OptionsResult ParseOptions(const std::vector<std::string>& arguments) {
    OptionsResult result;
    Options& o = result.Values;
    auto fail = [&](std::string message) {
        result.Error = std::move(message);
        return result;
    };
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        // Moves the loop's own index, so the value is not read as an option next: for "--seed 7" i
        // goes from 0 to 1 here and to 2 in the loop. The word taken is not examined, which lets
        // through the lone - of --script and negative offsets.
        auto value = [&](std::string& out) {
            if (i + 1 >= arguments.size()) return false;
            out = arguments[++i];
            return true;
        };
        // Fresh for each argument, so a missing value is quoted as '' in the message rather than
        // as an earlier option's text.
        std::string text;
        if (name == "--headless") {
            o.Headless = true;
        } else if (name == "--render-every-frame") {
            o.RenderEveryFrame = true;
        } else if (name == "--help" || name == "-h") {
            o.ShowHelp = true;
        } else if (name == "--version") {
            o.ShowVersion = true;
        } else if (name == "--script") {
            // An empty name is refused because DpiForRun takes an empty Script to mean that there
            // is no script.
            if (!value(o.Script) || o.Script.empty()) return fail("--script needs a file name or -");
        } else if (name == "--data-dir") {
            if (!value(o.DataDir) || o.DataDir.empty()) return fail("--data-dir needs a folder");
        } else if (name == "--assets") {
            if (!value(o.AssetsDir) || o.AssetsDir.empty()) return fail("--assets needs a folder");
        } else if (name == "--config") {
            if (!value(o.ConfigFile) || o.ConfigFile.empty()) return fail("--config needs a file");
        } else if (name == "--size") {
            if (!value(text) || !ParseSize(text, o.Width, o.Height))
                return fail("--size needs WIDTHxHEIGHT in pixels (64..16384), got '" + text + "'");
            // Tells a requested size from the default one: RunDesktop sets the window's size, and
            // gives up restoring its last place, only when this is set.
            o.SizeGiven = true;
        } else if (name == "--dt") {
            // Both ends are allowed.
            if (!value(text) || !ParseDouble(text, o.Dt) || o.Dt < ShortestDt || o.Dt > 1)
                return fail("--dt needs seconds per frame (0.0001 <= dt <= 1), got '" + text + "'");
        } else if (name == "--seed") {
            uint64_t seed = 0;
            // Parsing into an unsigned type refuses "-1" as well as fractions.
            if (!value(text) || !ParseNumber(text, seed))
                return fail("--seed needs a whole number, got '" + text + "'");
            o.Seed = seed;
        } else if (name == "--utc") {
            // The parse serves only as a check; its result is dropped and the text is kept as
            // given.
            if (!value(text) || !DateTime::FromXmlText(text, 0))
                return fail("--utc needs an ISO 8601 date-time such as 2026-12-23T10:00:00Z, got '" + text + "'");
            o.Utc = text;
        } else if (name == "--tz-offset") {
            int minutes = 0;
            // The limit is 14 * 60 = 840 minutes either way; -300 means five hours behind UTC.
            if (!value(text) || !ParseNumber(text, minutes) || minutes < -14 * 60 || minutes > 14 * 60)
                return fail("--tz-offset needs minutes from UTC (-840..840), got '" + text + "'");
            o.TzOffsetMinutes = minutes;
        } else if (name == "--dpi") {
            double dpi = 0;
            if (!value(text) || !ParseDouble(text, dpi) || dpi < Screen::LowestDpi || dpi > Screen::HighestDpi)
                return fail("--dpi needs dots per inch (48..1000), got '" + text + "'");
            o.Dpi = dpi;
        } else if (name == "--language") {
            if (!value(o.Language) || o.Language.empty()) return fail("--language needs a name such as English");
        } else {
            // Names are compared whole, so "--seed=5" and a bare file name both end here.
            return fail("unknown option '" + name + "'");
        }
    }
    return result;
}

} // namespace corvella
