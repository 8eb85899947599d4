// Native ads end to end: the real program loads the sample feed of the project's deal server
// over the network and draws it in the quit and new-game dialogs; a feed that breaks falls back
// on the promotion of our games and is asked for again.

#include "app/ScriptHarness.h"
#include "dealserver/DealServer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace corvella {

using namespace corvella::testing;

namespace {

class NativeAdScriptTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        DealServerOptions options;
        options.Root = (folder / "store").string();
        fs::create_directories(options.Root);
        options.AdsRoot = (fs::path(CORVELLA_ASSETS_DIR) / ".." / "tools" / "dealserver" / "ads").string();
        server = std::make_unique<DealServer>(options);
        std::string error;
        ASSERT_TRUE(server->Start(&error)) << error;
        const fs::path config = folder / "ads.json";
        std::ofstream(config) << R"({"HttpGetTimeUrl":["http://127.0.0.1:9/"],"DealStoreUrl":")" << server->BaseUrl()
                              << R"(","NativeAdFeedUrl":")" << server->AdsUrl() << R"(feed.json"})";
        std::vector<std::string> arguments = Arguments("-", false);
        arguments.insert(arguments.begin() + 4, {"--config", config.string()});
        run = std::make_unique<LiveScriptRun>(arguments, folder / "stderr");
    }

    json State() { return run->Command(R"({"cmd":"state"})")["state"]; }
    size_t FeedRequests() const {
        size_t count = 0;
        for (const ServedRequest& request : server->Requests()) count += request.Path.starts_with("/ads/feed.json");
        return count;
    }
    // The feed and its pictures come over the real network: virtual time is stepped until the
    // service has its answer.
    json WaitForAds() {
        for (int tries = 0; tries < 400; ++tries) {
            run->Command(R"({"cmd":"step","seconds":0.05})");
            json state = State();
            if (state["ads"]["loaded"] == true || state["ads"]["error"] == true) return state;
            usleep(5000);
        }
        ADD_FAILURE() << "the ad service never answered";
        return State();
    }
    void OpenQuitDialog() {
        run->Command(R"({"cmd":"back"})");
        run->Command(R"({"cmd":"step","seconds":0.7})");
    }
    void CloseQuitDialog() {
        run->Command(R"({"cmd":"back"})");
        run->Command(R"({"cmd":"step","seconds":0.7})");
    }

    std::unique_ptr<DealServer> server;
    std::unique_ptr<LiveScriptRun> run;
};

TEST_F(NativeAdScriptTest, TheFeedsAdsShowInTurnWithTheirMissingPartsHiddenAndABrokenFeedFallsBackOnOurGames) {
    run->Command(R"({"cmd":"step","seconds":1.5})");
    ASSERT_EQ(WaitForAds()["ads"]["loaded"], true) << Stderr();

    OpenQuitDialog();
    json state = State();
    EXPECT_EQ(state["ads"]["shown"], "ad");
    const json& texts = state["texts"];
    EXPECT_EQ(texts["QuitPanel/AdSlot/ad/Container/Title"], "Lantern Tea");
    EXPECT_EQ(texts["QuitPanel/AdSlot/ad/Container/Advertiser"], "Lantern Tea Co.");
    EXPECT_EQ(texts["QuitPanel/AdSlot/ad/Container/BtnCallToAction/Label"], "Shop now");
    run->Command(R"({"cmd":"tap","node":"QuitPanel/AdSlot/ad/Container/BtnCallToAction/ClickArea"})");
    EXPECT_EQ(State()["links"].back(), "https://example.org/lantern-tea");
    CloseQuitDialog();

    // Closing asked for the next ad of the feed: its advertiser is empty.
    ASSERT_EQ(WaitForAds()["ads"]["loaded"], true);
    OpenQuitDialog();
    state = State();
    EXPECT_EQ(state["texts"]["QuitPanel/AdSlot/ad/Container/Title"], "Bike tune-up in a day");
    EXPECT_FALSE(state["texts"].contains("QuitPanel/AdSlot/ad/Container/Advertiser"));
    EXPECT_TRUE(state["texts"].contains("QuitPanel/AdSlot/ad/Container/Desc"));

    // The next request meets a broken feed: the failure is logged, our game shows instead,
    // and the dialog asks again.
    DealServerSwitches broken = server->Switches();
    broken.AdBody = BodyMode::Malformed;
    server->SetSwitches(broken);
    CloseQuitDialog();
    state = WaitForAds();
    EXPECT_EQ(state["ads"]["error"], true);
    const size_t feedsAsked = FeedRequests();
    OpenQuitDialog();
    state = State();
    EXPECT_EQ(state["ads"]["shown"], "prize");
    EXPECT_TRUE(state["ads"]["promo"].is_string());
    for (int tries = 0; tries < 400 && FeedRequests() == feedsAsked; ++tries) {
        run->Command(R"({"cmd":"step","seconds":0.01})");
        usleep(5000);
    }
    EXPECT_EQ(FeedRequests(), feedsAsked + 1) << "asked again";
    CloseQuitDialog();

    // Mended, the feed answers the next retry, and the new-game dialog shows that ad in portrait.
    server->SetSwitches(DealServerSwitches{});
    state = WaitForAds();
    if (state["ads"]["error"] == true) {
        OpenQuitDialog(); // asks again
        CloseQuitDialog();
        state = WaitForAds();
    }
    ASSERT_EQ(state["ads"]["loaded"], true);
    run->Command(R"({"cmd":"tap","node":"Bottom/BtnStart"})");
    run->Command(R"({"cmd":"step","seconds":0.5})");
    state = State();
    const json title = state["texts"]["NewGamePanel/ad/Container/Title"];
    EXPECT_TRUE(title == "Lantern Tea" || title == "Bike tune-up in a day" || title == "Your library in your pocket")
        << title;
    run->Command(R"({"cmd":"click","panel":"NewGamePanel","index":0})");
    EXPECT_EQ(run->Command(R"({"cmd":"quit"})")["ok"], true);
    EXPECT_EQ(run->Wait(), 0);
}

} // namespace
} // namespace corvella
