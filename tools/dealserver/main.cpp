// corvella-dealserver: serves a deal-store folder and time probes on the local machine, for
// tests and local play. Run without arguments for the usage.

#include "dealserver/DealServer.h"

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>

namespace {

const char* Usage =
    "usage: corvella-dealserver --root DIR [--port P] [--host H] [--base /PATH/] [--time-path /time]\n"
    "         [--latency MS] [--deal-latency MS] [--time-latency MS]\n"
    "         [--status CODE] [--deal-status CODE] [--time-status CODE] [--drop 1] [--deal-drop 1] [--time-drop 1]\n"
    "         [--body normal|empty|malformed|oversized] [--date normal|missing|garbage]\n"
    "         [--skew SECONDS] [--fixed UNIX_SECONDS] [--control 1] [--site DIR]\n"
    "  Serves DIR under http://HOST:PORT/PATH/ (data2/data1/17 ...) and answers PATH /time with a\n"
    "  Date header. The switches misbehave on purpose; --control 1 also accepts\n"
    "  GET /__control?latency=1500&body=empty... to change them while running.\n"
    "  --site DIR also serves DIR from / (the web build's site folder); the store then defaults\n"
    "  to --base /deals/ so the page, the deals and the time probe share one origin.\n";

volatile std::sig_atomic_t stopRequested = 0;

} // namespace

int main(int argc, char** argv) {
    std::map<std::string, std::string> args;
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
    options.Control = args.count("control") && args["control"] != "0";
    if (args.count("site")) {
        options.Site = args["site"];
        if (!args.count("base")) options.BasePath = "/deals/";
    }

    corvella::DealServer server(options);
    std::string error;
    if (!server.Start(&error)) {
        std::cerr << error << "\n";
        return 1;
    }
    corvella::DealServerSwitches s = server.Switches();
    auto number = [&](const char* key, int fallback) {
        return args.count(key) ? std::atoi(args[key].c_str()) : fallback;
    };
    s.Deals.LatencyMs = number("deal-latency", number("latency", 0));
    s.Time.LatencyMs = number("time-latency", number("latency", 0));
    s.Deals.Status = number("deal-status", number("status", 0));
    s.Time.Status = number("time-status", number("status", 0));
    s.Deals.Drop = number("deal-drop", number("drop", 0)) != 0;
    s.Time.Drop = number("time-drop", number("drop", 0)) != 0;
    std::string body = args.count("body") ? args["body"] : "normal";
    if (body == "empty") s.Body = corvella::BodyMode::Empty;
    else if (body == "malformed") s.Body = corvella::BodyMode::Malformed;
    else if (body == "oversized") s.Body = corvella::BodyMode::Oversized;
    else if (body != "normal") {
        std::cerr << "unknown --body " << body << "\n" << Usage;
        return 2;
    }
    std::string date = args.count("date") ? args["date"] : "normal";
    if (date == "missing") s.Date = corvella::DateMode::Missing;
    else if (date == "garbage") s.Date = corvella::DateMode::Garbage;
    else if (date != "normal") {
        std::cerr << "unknown --date " << date << "\n" << Usage;
        return 2;
    }
    if (args.count("skew")) s.DateSkewSeconds = std::atoll(args["skew"].c_str());
    if (args.count("fixed")) s.FixedDate = std::atoll(args["fixed"].c_str());
    server.SetSwitches(s);

    std::cout << "serving " << options.Root << " at " << server.BaseUrl() << ", time probe " << server.TimeUrl();
    if (!options.Site.empty()) std::cout << ", page " << options.Site << " at " << server.Origin() << "/";
    std::cout << std::endl;
    std::signal(SIGINT, [](int) { stopRequested = 1; });
    std::signal(SIGTERM, [](int) { stopRequested = 1; });
    while (!stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server.Stop();
    return 0;
}
