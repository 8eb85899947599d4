#pragma once
// The time service: reads the current time once per run from the "Date" header of a web
// request and then offers a trusted clock, Now(), that runs on from the server's answer with
// the device's monotonic counter. The daily challenges are dated by it, never by the device
// clock. Two seconds after the first success it prunes the long-term daily record to the
// current and the previous month.
//
// One long-lived instance on the service node, reached through Instance(). A synchronisation
// makes at most seven attempts, on the probe addresses (GameSettings::HttpGetTimeUrl) number
// 0, 1, 2, 3, 0, 1, 2, each but the first after a 0.3 s pause; then it stays idle until
// CheckTime() is called again (the DailyNetError alert does that when it is closed).
// A Date header outside the believable window (daily/ServerTimeWindow.h) is a failed attempt.

#include "base/DateTime.h"
#include "daily/BuildDate.h"
#include "engine/Component.h"
#include "engine/MonoInstance.h"

#include <cstdint>
#include <optional>
#include <string>

namespace corvella {

struct HttpResponse;

class TimeHelper final : public Component, public MonoInstance<TimeHelper> {
public:
    static constexpr double ProbeTimeoutSeconds = 7; // one attempt's request time-out
    static constexpr double RetryPauseSeconds = 0.3; // game time between a failure and the next attempt
    static constexpr int32_t MaxRetries = 6;         // failures after which another attempt follows
    static constexpr float PruneDelaySeconds = 2;    // game time from the success to the pruning
    static constexpr int QueryRange = 10000;         // "?t=" numbers are 0..9999

    TimeHelper();
    ~TimeHelper() override;

    // ---- State ------------------------------------------------------------------------------
    DateTime ServerTime;                  // UTC time read at the success; before it, the device's local time at start
    double syncGameTime = 0;              // real time since start when the current synchronisation began, seconds
    int32_t getServerTimeTryCount = 0;    // failed attempts of the current synchronisation
    DateTime checkTime;                   // device local time when the current synchronisation began
    double checkDeltaTime = 0;            // device-clock seconds from that start to the success
    bool clearData = false;               // the daily record has been pruned in this run
    float delayTime = 0;                  // game seconds since the success, until the pruning
    bool canTry = false;                  // a failed attempt asks the frame step for the next one
    DateTime BuildDate = GameBuildDate(); // the build's day: the earliest believable server day

    bool SyncSuccess() const { return syncSuccess; }
    // The trusted current time (UTC) once synchronised; until then the device's local time.
    DateTime Now() const;

    // Runs once, when the service is first enabled (the first frame step does it if nobody
    // did): takes the device time, lets the DailyNetError alert retry through CheckTime and
    // starts the first synchronisation.
    void Start();
    bool IsStarted() const { return started; }

    // Starts a synchronisation unless one has succeeded. A call while a series runs starts a
    // second series beside it; both report to the same members.
    void CheckTime();
    // Removes daily marks before the first day of the month before ServerTime's month, and
    // month counts of other years (in January the Decembers stay too). Nothing is written.
    void ClearSaveDailyData();
    // The outcome of one attempt.
    void CallBack(bool success, DateTime time);
    // One attempt: after the pause when it is a retry, on probe number tries mod the count.
    void GetServerTime();
    void GetServerTimeNew(int index);

    void Update(float dt) override;

private:
    DateTime DeviceLocalNow() const;
    DateTime DeviceUtcNow() const;
    // The Date header's time when the answer is a success with a readable, believable one.
    std::optional<DateTime> ServerTimeOf(const HttpResponse& response, const std::string& probe) const;
    double RealTimeSinceStart() const;

    bool syncSuccess = false;
    bool started = false;
};

} // namespace corvella
