#pragma once
// The project's deal server on a loopback port as the game's deal store and time probe, its
// Date header fixed at a chosen UTC moment: the trusted date of a scripted run.

#include "app/ScriptHarness.h"
#include "base/DateTime.h"
#include "dealserver/DealServer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace corvella::testing {

struct ServedTime {
    std::unique_ptr<DealServer> Server; // null when it could not start (the test has failed)
    fs::path Config;                    // the --config file naming it, with `extraConfig` members
};

// Starts the server over `folder`/store, saying `utc` (ISO 8601) in every Date header.
// `extraConfig` is more members for the config file, each written `,"Name":value`.
inline ServedTime ServeTimeAndDeals(const fs::path& folder, const std::string& utc,
                                    const std::string& extraConfig = "") {
    ServedTime served;
    const std::optional<DateTime> moment = DateTime::FromXmlText(utc);
    EXPECT_TRUE(moment.has_value()) << utc;
    if (!moment) return served;
    DealServerOptions options;
    options.Root = (folder / "store").string();
    fs::create_directories(options.Root);
    options.Switches.FixedDate = (moment->Ticks() - DateTime::FromParts(1970, 1, 1).Ticks()) / 10'000'000;
    auto server = std::make_unique<DealServer>(options);
    std::string error;
    if (!server->Start(&error)) {
        ADD_FAILURE() << error;
        return served;
    }
    served.Config = folder / "served.json";
    std::ofstream(served.Config) << R"({"HttpGetTimeUrl":[")" << server->TimeUrl() << R"("],"DealStoreUrl":")"
                                 << server->BaseUrl() << '"' << extraConfig << "}";
    served.Server = std::move(server);
    return served;
}

// The time probe answers over the real network, so virtual time is stepped until the game
// has its answer. False (and a test failure) when it never comes.
inline bool WaitForTrustedTime(LiveScriptRun& run) {
    for (int tries = 0; tries < 400; ++tries) {
        run.Command(R"({"cmd":"step","seconds":0.05})");
        if (run.Command(R"({"cmd":"state"})")["state"]["time"]["sync"] == true) return true;
        usleep(5000);
    }
    ADD_FAILURE() << "the trusted time never came";
    return false;
}

} // namespace corvella::testing
