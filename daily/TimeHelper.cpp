#include "daily/TimeHelper.h"

#include "base/Log.h"
#include "base/Random.h"
#include "daily/HttpDate.h"
#include "daily/ServerTimeWindow.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/Http.h"
#include "engine/Node.h"
#include "persist/PermanentData.h"
#include "shell/AlertPanel.h"
#include "shell/GameSettings.h"

#include <map>
#include <memory>
#include <string>

namespace corvella {

namespace {

// One attempt's answer, shared between the request's completion and the routine that waits
// for it, so a completion after the service is gone writes into nothing that matters.
struct Attempt {
    bool Done = false;
    HttpResponse Response;
};

// The probes are walked in the length of their list (four by default).
int ProbeCount() {
    size_t count = GameSettings::Current().HttpGetTimeUrl.size();
    return count == 0 ? 1 : static_cast<int>(count);
}

} // namespace

TimeHelper::TimeHelper() = default;

TimeHelper::~TimeHelper() {
    if (Instance() == this) AlertPanel::CheckTime = nullptr;
}

DateTime TimeHelper::DeviceLocalNow() const {
    const Clock* clock = GetNode() ? GetEngine().Platform().Time : nullptr;
    return clock ? clock->LocalNow() : DateTime(0, DateTimeKind::Local);
}

DateTime TimeHelper::DeviceUtcNow() const {
    const Clock* clock = GetNode() ? GetEngine().Platform().Time : nullptr;
    return clock ? clock->UtcNow() : DateTime(0, DateTimeKind::Utc);
}

double TimeHelper::RealTimeSinceStart() const {
    const Clock* clock = GetNode() ? GetEngine().Platform().Time : nullptr;
    return clock ? clock->RealTimeSinceStart() : 0;
}

DateTime TimeHelper::Now() const {
    if (!syncSuccess) return DeviceLocalNow();
    // Real time since the synchronisation began, less the part of it the synchronisation
    // took on the device clock: the time elapsed since the server's answer.
    return ServerTime.AddSeconds((RealTimeSinceStart() - syncGameTime) - checkDeltaTime);
}

void TimeHelper::Start() {
    if (started) return;
    started = true;
    ServerTime = DeviceLocalNow();
    AlertPanel::CheckTime = [] {
        if (TimeHelper* helper = TimeHelper::Instance()) helper->CheckTime();
    };
    CheckTime();
}

void TimeHelper::CheckTime() {
    if (syncSuccess) return;
    getServerTimeTryCount = 0;
    syncGameTime = RealTimeSinceStart();
    checkTime = DeviceLocalNow();
    GetServerTime();
}

void TimeHelper::GetServerTime() {
    if (getServerTimeTryCount <= 0) {
        GetServerTimeNew(0);
        return;
    }
    // The probe is chosen when the pause is over: the count may have moved meanwhile.
    GetEngine().StartRoutine(
        GetNode(),
        [this] {
            GetServerTimeNew(getServerTimeTryCount % ProbeCount());
            return Wait::Done();
        },
        Wait::GameSeconds(RetryPauseSeconds));
}

void TimeHelper::GetServerTimeNew(int index) {
    auto attempt = std::make_shared<Attempt>();
    const std::vector<std::string>& probes = GameSettings::Current().HttpGetTimeUrl;
    const std::string probe = probes.empty() ? std::string() : probes[static_cast<size_t>(index) % probes.size()];
    Http* http = GetEngine().Platform().Network;
    if (probes.empty() || !http) {
        attempt->Done = true; // no probe or no network: a failed attempt
    } else {
        Random* rng = GetEngine().Platform().Rng;
        int query = rng ? rng->Range(0, QueryRange) : 0;
        HttpRequest request;
        request.Url = probe + "?t=" + std::to_string(query);
        request.TimeoutSeconds = ProbeTimeoutSeconds;
        http->Get(request, [attempt](const HttpResponse& response) {
            attempt->Response = response;
            attempt->Done = true;
        });
    }
    GetEngine().StartRoutine(
        GetNode(),
        [this, attempt, probe] {
            std::optional<DateTime> time = ServerTimeOf(attempt->Response, probe);
            CallBack(time.has_value(), time.value_or(DateTime()));
            return Wait::Done();
        },
        Wait::Until([attempt] { return attempt->Done; }));
}

std::optional<DateTime> TimeHelper::ServerTimeOf(const HttpResponse& response, const std::string& probe) const {
    // Error status, network error, time-out, and a missing or unreadable header all count
    // as one failed attempt; so does a date no server can truly have given.
    if (!response.Ok()) return std::nullopt;
    const std::string header = response.Header("Date");
    std::optional<DateTime> time = ParseHttpDate(header);
    if (!time) return std::nullopt;
    const ServerTimeWindow believable = BelievableServerTimes(DeviceUtcNow(), BuildDate);
    if (believable.Contains(*time)) return time;
    Log::Warning("time probe " + probe + " answered the date \"" + header + "\", outside " + believable.Describe() +
                 "; counted as a failed attempt");
    return std::nullopt;
}

void TimeHelper::CallBack(bool success, DateTime time) {
    // The first server time stands: an overlapping series' later failure would otherwise
    // take a trusted clock away that is still right, and its retries would run on for nothing.
    if (syncSuccess) return;
    if (success) {
        syncSuccess = true;
        checkDeltaTime = static_cast<double>(DeviceLocalNow().Ticks() - checkTime.Ticks()) /
                         static_cast<double>(DateTime::TicksPerSecond);
        ServerTime = time;
        return;
    }
    ++getServerTimeTryCount;
    if (getServerTimeTryCount <= MaxRetries) canTry = true;
}

void TimeHelper::ClearSaveDailyData() {
    PermanentData& record = PermanentData::Instance();
    const int year = ServerTime.Year();
    const int month = ServerTime.Month();
    const int64_t cutOff = DateTime::FromParts(year, month, 1).AddMonths(-1).Ticks();
    std::erase_if(record.DailyDataDictionary, [cutOff](const auto& entry) { return entry.first < cutOff; });
    const std::string yearText = std::to_string(year);
    std::erase_if(record.MonthDataDictionary, [&](const auto& entry) {
        const std::string& key = entry.first;
        return !key.starts_with(yearText) && !(month == 1 && key.ends_with("12"));
    });
}

void TimeHelper::Update(float dt) {
    if (!started) Start();
    if (syncSuccess) {
        if (clearData) return;
        delayTime += dt;
        if (delayTime >= PruneDelaySeconds) {
            clearData = true;
            ClearSaveDailyData();
        } else {
            GetEngine().WakeIn(PruneDelaySeconds - delayTime);
        }
    } else if (canTry) {
        canTry = false;
        GetServerTime();
    }
}

} // namespace corvella
