// The time service as the application wires it: made among the long-lived services, asked
// at start, seen by the table's daily button and by the automation `state`; the once-a-day
// check on start and on pause.

#include "app/Application.h"
#include "app/ScriptRunner.h"
#include "base/Log.h"
#include "core/GamePlay.h"
#include "daily/TimeHelper.h"
#include "persist/GameData.h"
#include "persist/PermanentData.h"
#include "persist/StatisticsData.h"
#include "persist/Storage.h"
#include "shell/GameSettings.h"
#include "testing/FakeHttp.h"
#include "testing/MemoryPrefs.h"

#include <gtest/gtest.h>

namespace corvella {
namespace {

class TimeServiceTest : public ::testing::Test {
protected:
    // The application makes the run's context itself.
    TimeServiceTest() { Log::SetEcho(false); }
    ~TimeServiceTest() override {
        app.reset();
        Log::SetEcho(true);
    }

    // The application on a virtual clock (23:30 UTC on 1 March 2020, ten hours east) and a
    // scripted network, with the probes pointed at the fake by --config.
    void Start(HttpResponse probeAnswer) {
        Platform platform;
        auto clock = std::make_unique<VirtualClock>(DateTime::FromParts(2020, 3, 1, 23, 30, 0, DateTimeKind::Utc), 600);
        virtualClock = clock.get();
        platform.Time = std::move(clock);
        platform.Rng = std::make_unique<Random>(5);
        platform.Store = MakeMemoryPrefs();
        store = platform.Store.get();
        auto http = std::make_unique<FakeHttp>();
        http->AddRule({"http://probe.test/", std::move(probeAnswer), 3, true});
        fake = http.get();
        platform.Network = std::move(http);
        platform.Resources = std::make_unique<ResourceLoader>(CORVELLA_ASSETS_DIR);
        platform.Display = std::make_unique<Screen>();
        platform.Display->SetSize(720, 1280);
        platform.Device = std::make_unique<System>();
        AppConfig config;
        ApplyConfigText(R"({"HttpGetTimeUrl":["http://probe.test/"]})", config);
        app = std::make_unique<Application>(std::move(platform), config);
        ASSERT_TRUE(app->Start());
        // A build a month before the virtual clock, so the 2020 answer is believed; the
        // probe answers three polls from now.
        ASSERT_NE(TimeHelper::Instance(), nullptr);
        TimeHelper::Instance()->BuildDate = DateTime::FromParts(2020, 2, 1, 0, 0, 0, DateTimeKind::Utc);
        runner = std::make_unique<ScriptRunner>(*app, nullptr, 1.0 / 60, false);
    }
    nlohmann::json Time() {
        bool fatal = false;
        return runner->Execute(nlohmann::json{{"cmd", "state"}}, fatal)["state"]["time"];
    }
    void Step(double seconds) {
        bool fatal = false;
        runner->Execute(nlohmann::json{{"cmd", "step"}, {"seconds", seconds}}, fatal);
    }

    std::unique_ptr<Application> app;
    std::unique_ptr<ScriptRunner> runner;
    VirtualClock* virtualClock = nullptr;
    FakeHttp* fake = nullptr;
    Prefs* store = nullptr;
};

HttpResponse DateAnswer(const std::string& date) {
    HttpResponse response;
    response.Status = 200;
    response.Headers["Date"] = date;
    return response;
}

TEST_F(TimeServiceTest, TheStateReportsTheTrustedClockOnceTheProbeHasAnswered) {
    Start(DateAnswer("Sun, 01 Mar 2020 23:30:00 GMT"));
    ASSERT_NE(TimeHelper::Instance(), nullptr);
    EXPECT_EQ(fake->RequestedUrls().size(), 1u) << "asked at start";
    EXPECT_EQ(fake->RequestedUrls()[0].rfind("http://probe.test/?t=", 0), 0u);
    nlohmann::json before = Time();
    EXPECT_EQ(before["sync"], false);
    EXPECT_TRUE(before["now"].is_null());
    EXPECT_FALSE(GamePlay::TimeSyncSuccess());

    Step(1.0);
    const double virtualTime = runner->VirtualTime();
    nlohmann::json after = Time();
    EXPECT_EQ(after["sync"], true);
    ASSERT_TRUE(after["now"].is_string());
    EXPECT_EQ(after["now"].get<std::string>().rfind("2020-03-01T23:30:0", 0), 0u) << after["now"];
    EXPECT_TRUE(after["now"].get<std::string>().ends_with("Z"));
    EXPECT_NEAR(after["virtual"].get<double>(), virtualTime, 1e-9);
    EXPECT_TRUE(GamePlay::TimeSyncSuccess());
}

TEST_F(TimeServiceTest, TheOnceADayCheckStampsTheSettingsAtStartAndOnPauseAfterADay) {
    Start(DateAnswer("Sun, 01 Mar 2020 23:30:00 GMT"));
    const DateTime first = PermanentData::Instance().OpenGameDateTime;
    EXPECT_EQ(first.Date(), DateTime::FromParts(2020, 3, 2)) << "the device's local date";
    EXPECT_TRUE(store->Exists(PermanentData::StoreKey)) << "a new installation saves at once";

    virtualClock->Advance(86400 - 1);
    app->Pause();
    app->Resume();
    EXPECT_EQ(PermanentData::Instance().OpenGameDateTime, first);
    virtualClock->Advance(1);
    app->Pause();
    EXPECT_EQ(PermanentData::Instance().OpenGameDateTime, first.AddDays(1));
}

} // namespace
} // namespace corvella
