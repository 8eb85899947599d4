#pragma once
// The time service on the headless engine: a service node with the back-key manager and the
// TimeHelper, a PanelManager for the alerts, an in-memory store for the settings record, a
// seeded random source, a clock whose device time can jump apart from its monotonic counter,
// and a network that notes when each request went out. The probe addresses are four test
// addresses.

#include "base/Log.h"
#include "base/Random.h"
#include "daily/TimeHelper.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/Http.h"
#include "engine/Prefs.h"
#include "engine/ResourceLoader.h"
#include "engine/RunContext.h"
#include "persist/PermanentData.h"
#include "persist/Storage.h"
#include "shell/AlertPanel.h"
#include "shell/BackKeyManager.h"
#include "shell/GameSettings.h"
#include "shell/PanelManager.h"
#include "shell/ShellPanels.h"
#include "testing/FakeHttp.h"
#include "testing/MemoryPrefs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace corvella::testing {

inline const std::vector<std::string> TestProbes = {"http://probe0.test/", "http://probe1.test/", "http://probe2.test/",
                                                    "http://probe3.test/time"};

// Passes requests on to another Http and notes each address with the real time it was sent at.
class RecordingHttp final : public Http {
public:
    struct Sent {
        std::string Url;
        double At = 0;
    };
    RecordingHttp(Http& target, const Clock& time) : inner(target), clock(time) {}

    HttpRequestId Get(const HttpRequest& request, HttpCallback done) override {
        Requests.push_back({request.Url, clock.RealTimeSinceStart()});
        return inner.Get(request, std::move(done));
    }
    void Cancel(HttpRequestId id) override { inner.Cancel(id); }
    void Poll() override { inner.Poll(); }
    size_t PendingCount() const override { return inner.PendingCount(); }

    std::vector<Sent> Requests;

private:
    Http& inner;
    const Clock& clock;
};

// Virtual time whose device clock (in a fixed zone) can also be moved on its own.
class TestClock final : public Clock {
public:
    TestClock(DateTime startUtc, int offsetMinutes)
        : utc(startUtc.WithKind(DateTimeKind::Utc)), offset(offsetMinutes) {}
    void BeginFrame(double dt) override {
        deltaTime = dt;
        real += dt;
        utc = utc.AddSeconds(dt);
    }
    double RealTimeSinceStart() const override { return real; }
    DateTime UtcNow() const override { return utc; }
    DateTime LocalNow() const override {
        return utc.AddTicks(int64_t{offset} * DateTime::TicksPerMinute).WithKind(DateTimeKind::Local);
    }
    int LocalOffsetMinutes() const override { return offset; }
    void MoveDeviceClock(double seconds) { utc = utc.AddSeconds(seconds); }

private:
    DateTime utc;
    int offset = 0;
    double real = 0;
};

inline HttpResponse DateAnswer(const std::string& date) {
    HttpResponse response;
    response.Status = 200;
    response.Headers["Date"] = date;
    return response;
}

inline HttpResponse Failure(HttpError error = HttpError::Network) {
    HttpResponse response;
    response.Error = error;
    response.ErrorText = "failed on purpose";
    return response;
}

// One run of the time service. The device clock starts at 09:30 on 2 March 2020 in a zone
// ten hours east of UTC (23:30 UTC on 1 March) unless other values are given; the game was
// built thirty days before the device clock's start.
struct TimeWorld {
    explicit TimeWorld(Http* network = nullptr,
                       DateTime startUtc = DateTime::FromParts(2020, 3, 1, 23, 30, 0, DateTimeKind::Utc),
                       int offsetMinutes = 600)
        : clock(startUtc, offsetMinutes), recorder(network ? *network : fake, clock) {
        Storage& storage = Storage::Current();
        storage.Store = prefs.get();
        storage.Time = &clock;
        RegisterShellPanels();
        GameSettings::Current().HttpGetTimeUrl = TestProbes;

        Services services;
        services.Time = &clock;
        services.Rng = &rng;
        services.Store = prefs.get();
        services.Network = &recorder;
        services.Resources = &resources;
        engine = std::make_unique<Engine>(services);
        engine->SetScreenSize(720, 1280);
        Node* serviceNode = engine->Root().AddChild("Services");
        serviceNode->AddComponent<BackKeyManager>();
        helper = serviceNode->AddComponent<TimeHelper>();
        helper->BuildDate = startUtc.Date().AddDays(-30);
        Node* ui = engine->Root().AddChild("UiRoot");
        ui->AnchorMin = {0, 0};
        ui->AnchorMax = {1, 1};
        ui->AddComponent<PanelManager>();
    }
    ~TimeWorld() { engine.reset(); }
    TimeWorld(const TimeWorld&) = delete;
    TimeWorld& operator=(const TimeWorld&) = delete;

    void Frame(double dt = 1.0 / 60) { engine->Frame(dt); }
    void Run(double seconds, double dt = 1.0 / 60) {
        for (double t = 0; t + 1e-9 < seconds; t += dt) Frame(dt);
    }
    // Frames that take no time until the condition holds (at most about two seconds of real
    // time), for answers that come over a real socket.
    bool FramesUntil(const std::function<bool()>& condition) {
        for (int i = 0; i < 2000 && !condition(); ++i) {
            engine->Frame(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return condition();
    }

    const std::vector<RecordingHttp::Sent>& Requests() const { return recorder.Requests; }
    // The probe address of a request, without its "?t=" query.
    static std::string ProbeOf(const RecordingHttp::Sent& sent) { return sent.Url.substr(0, sent.Url.find("?t=")); }

    RunContext context; // first made, last gone: the run's records, settings and hooks
    TestClock clock;
    FakeHttp fake;
    RecordingHttp recorder;
    std::unique_ptr<Prefs> prefs = MakeMemoryPrefs();
    Random rng{4242};
    ResourceLoader resources{CORVELLA_ASSETS_DIR};
    std::unique_ptr<Engine> engine;
    TimeHelper* helper = nullptr;
};

class TimeTest : public ::testing::Test {
protected:
    TimeTest() { Log::SetEcho(false); }
    ~TimeTest() override { Log::SetEcho(true); }
};

} // namespace corvella::testing
