/*
 * Supplies UTC, local and elapsed time, from the machine or from a counter its caller advances.
 * Both clocks form local time as UTC plus an offset in minutes: SystemClock asks the system zone,
 * VirtualClock keeps a fixed one.
 */
#include "engine/Clock.h"

#include <chrono>
#include <ctime>

namespace corvella {

namespace {

int64_t SteadyNanos() {
    // The steady clock does not jump when the device's date is changed.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// System time counts from the Unix epoch; floor keeps instants before it on the right tick.
DateTime SystemUtcNow() {
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, DateTime::TicksPerSecond>>;
    // Half a tick before the epoch becomes tick -1; truncation would give 0.
    const int64_t sinceEpoch = std::chrono::floor<Ticks>(std::chrono::system_clock::now().time_since_epoch()).count();
    return DateTime(DateTime::UnixEpochTicks, DateTimeKind::Utc).AddTicks(sinceEpoch);
}

// The zone's offset at the given moment, so daylight saving is taken into account.
int SystemOffsetMinutes(std::time_t moment) {
    std::tm local{};
    // If the conversion fails, the offset is 0 and local time equals UTC.
    if (localtime_r(&moment, &local) == nullptr) return 0;
    return static_cast<int>(local.tm_gmtoff / 60);
}

DateTime ToLocal(DateTime utc, int offsetMinutes) {
    return utc.AddTicks(int64_t{offsetMinutes} * DateTime::TicksPerMinute).WithKind(DateTimeKind::Local);
}

} // namespace

SystemClock::SystemClock() : startNanos(SteadyNanos()) {}

double SystemClock::RealTimeSinceStart() const { return static_cast<double>(SteadyNanos() - startNanos) * 1e-9; }

DateTime SystemClock::UtcNow() const { return SystemUtcNow(); }

DateTime SystemClock::LocalNow() const {
    // One reading serves both the time and its offset, so the two agree around a daylight-saving
    // change.
    const DateTime utc = SystemUtcNow();
    const auto unixSeconds =
        static_cast<std::time_t>((utc.Ticks() - DateTime::UnixEpochTicks) / DateTime::TicksPerSecond);
    return ToLocal(utc, SystemOffsetMinutes(unixSeconds));
}

int SystemClock::LocalOffsetMinutes() const { return SystemOffsetMinutes(std::time(nullptr)); }

VirtualClock::VirtualClock(DateTime start, int offset)
    : startUtc(start.WithKind(DateTimeKind::Utc)), offsetMinutes(offset) {}

void VirtualClock::BeginFrame(double dt) {
    deltaTime = dt;
    elapsed += dt;
}

// Leaves deltaTime alone, so the time passed shows in the clock readings but not in the frame's
// duration.
void VirtualClock::Advance(double seconds) { elapsed += seconds; }

DateTime VirtualClock::UtcNow() const { return startUtc.AddSeconds(elapsed); }

DateTime VirtualClock::LocalNow() const { return ToLocal(UtcNow(), offsetMinutes); }

} // namespace corvella
