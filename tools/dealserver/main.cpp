// corvella-dealserver: serves a deal-store folder, time probes and (with --ads) a native-ad
// feed with its pictures on the local machine, for tests and local play. Run without
// arguments for the usage.

#include "dealserver/DealServer.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <string>

namespace {

const char* Usage =
    "usage: corvella-dealserver --root DIR [--port P] [--host H] [--base /PATH/] [--time-path /time]\n"
    "         [--latency MS] [--deal-latency MS] [--time-latency MS]\n"
    "         [--status CODE] [--deal-status CODE] [--time-status CODE] [--drop 1] [--deal-drop 1] [--time-drop 1]\n"
    "         [--body normal|empty|malformed|oversized] [--date normal|missing|garbage]\n"
    "         [--skew SECONDS] [--fixed UNIX_SECONDS] [--control 1] [--site DIR]\n"
    "         [--ads DIR] [--ad-latency MS] [--ad-status CODE] [--ad-drop 1]\n"
    "         [--ad-body normal|empty|malformed|oversized] [--ad-image-status CODE]\n"
    "  Serves DIR under http://HOST:PORT/PATH/ (data2/data1/17 ...) and answers PATH /time with a\n"
    "  Date header. The switches misbehave on purpose; --control 1 also accepts\n"
    "  GET /__control?latency=1500&body=empty... to change them while running (the same names\n"
    "  without the dashes). --latency, --status and --drop set every kind of answer; the deal-,\n"
    "  time- and ad- forms set one kind. --body is for deals, --ad-body for the ad feed and its\n"
    "  pictures (malformed: not JSON, not a PNG or JPEG; oversized: padded past 1 MiB).\n"
    "  --site DIR also serves DIR from / (the web build's site folder); the store then defaults\n"
    "  to --base /deals/ so the page, the deals and the time probe share one origin.\n"
    "  --ads DIR serves the ad feed and its pictures under /ads/ (/ads/feed.json, the query is\n"
    "  ignored); without it /ads/ answers 404. --ad-image-status CODE fails every picture with\n"
    "  CODE while the .json feed is served as usual.\n";

// Reads a body mode from the command line; false (and says so) for an unknown name.
bool ReadBodyMode(std::map<std::string, std::string>& args, const char* key, corvella::BodyMode& mode) {
    // An option that was left out keeps the mode the caller passed in and counts as success.
    if (!args.count(key)) return true;
    std::optional<corvella::BodyMode> named = corvella::DealServer::BodyModeNamed(args[key]);
    if (!named) {
        std::cerr << "unknown --" << key << " " << args[key] << "\n" << Usage;
        return false;
    }
    mode = *named;
    return true;
}

// A signal handler may write this type; main polls it, and volatile makes the loop read it afresh
// each time round.
volatile std::sig_atomic_t stopRequested = 0;

} // namespace

// Returns 2 when the command line is refused, 1 when the server cannot start and 0 after SIGINT or
// SIGTERM.
int main(int argc, char** argv) {
    std::map<std::string, std::string> args;
    // Takes the arguments in pairs of a name and a value; a name given twice keeps its last value.
    // A last name without a value is not read here but makes argc even, which the check below
    // refuses: "--root DIR --port" gives argc 4.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string key = argv[i];
        if (key.rfind("--", 0) != 0) {
            std::cerr << Usage;
            return 2;
        }
        args[key.substr(2)] = argv[i + 1];
    }
    if (argc % 2 == 0 || !args.count("root")) {
        std::cerr << Usage;
        return 2;
    }
    corvella::DealServerOptions options;
    options.Root = args["root"];
    if (args.count("port")) options.Port = std::atoi(args["port"].c_str());
    if (args.count("host")) options.Host = args["host"];
    if (args.count("base")) options.BasePath = args["base"];
    if (args.count("time-path")) options.TimePath = args["time-path"];
    // "--control 0" leaves the control address off; any other value turns it on.
    options.Control = args.count("control") && args["control"] != "0";
    if (args.count("site")) {
        options.Site = args["site"];
        // The store's route is registered before the site's, so a store at "/" would take the
        // page's addresses and answer them with 404. An explicit --base is kept as given.
        if (!args.count("base")) options.BasePath = "/deals/";
    }
    if (args.count("ads")) {
        options.AdsRoot = args["ads"];
        std::error_code error;
        if (!std::filesystem::is_directory(options.AdsRoot, error)) {
            std::cerr << "--ads " << options.AdsRoot << " is not a folder\n";
            return 2;
        }
    }

    // The server keeps its own copy of the options and completes the base path there, so the
    // address printed below comes from BaseUrl() and not from options.BasePath.
    corvella::DealServer server(options);
    std::string error;
    if (!server.Start(&error)) {
        std::cerr << error << "\n";
        return 1;
    }
    corvella::DealServerSwitches s = server.Switches();
    // The calls below nest this helper so that the form for one kind wins over the general one,
    // and 0 stands when neither is given. With "--latency 200 --deal-latency 50" deals wait 50 ms,
    // time probes and ads 200 ms.
    auto number = [&](const char* key, int fallback) {
        return args.count(key) ? std::atoi(args[key].c_str()) : fallback;
    };
    s.Deals.LatencyMs = number("deal-latency", number("latency", 0));
    s.Time.LatencyMs = number("time-latency", number("latency", 0));
    s.Deals.Status = number("deal-status", number("status", 0));
    s.Time.Status = number("time-status", number("status", 0));
    s.Deals.Drop = number("deal-drop", number("drop", 0)) != 0;
    s.Time.Drop = number("time-drop", number("drop", 0)) != 0;
    s.Ads.LatencyMs = number("ad-latency", number("latency", 0));
    s.Ads.Status = number("ad-status", number("status", 0));
    s.Ads.Drop = number("ad-drop", number("drop", 0)) != 0;
    // This has no general form to fall back on: --status already reaches the pictures through
    // Ads.Status, which is looked at before any ad file is.
    s.AdImagesStatus = number("ad-image-status", 0);
    // The server is already running here; returning destroys it, and its destructor stops and
    // joins the thread.
    if (!ReadBodyMode(args, "body", s.Body) || !ReadBodyMode(args, "ad-body", s.AdBody)) return 2;
    std::string date = args.count("date") ? args["date"] : "normal";
    if (date == "missing") s.Date = corvella::DateMode::Missing;
    else if (date == "garbage") s.Date = corvella::DateMode::Garbage;
    else if (date != "normal") {
        std::cerr << "unknown --date " << date << "\n" << Usage;
        return 2;
    }
    // The skew is added to a fixed time as well as to the clock.
    if (args.count("skew")) s.DateSkewSeconds = std::atoll(args["skew"].c_str());
    if (args.count("fixed")) s.FixedDate = std::atoll(args["fixed"].c_str());
    // Replaces the whole set under the server's lock, so a request sees either the defaults or all
    // of these.
    server.SetSwitches(s);

    std::cout << "serving " << options.Root << " at " << server.BaseUrl() << ", time probe " << server.TimeUrl();
    if (!options.Site.empty()) std::cout << ", page " << options.Site << " at " << server.Origin() << "/";
    if (!options.AdsRoot.empty()) std::cout << ", ads " << options.AdsRoot << " at " << server.AdsUrl();
    // The flush matters when the output is a pipe: a script can read the address, with the port
    // chosen for --port 0, while the loop below runs.
    std::cout << std::endl;
    // The handlers just set the flag, because locking or joining a thread is not allowed inside a
    // signal handler.
    std::signal(SIGINT, [](int) { stopRequested = 1; });
    std::signal(SIGTERM, [](int) { stopRequested = 1; });
    while (!stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server.Stop();
    return 0;
}
