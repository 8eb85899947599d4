#include "engine/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace corvella {
namespace {

TEST(ClockTest, VirtualClockRunsOnFramesAndAdvances) {
    const DateTime start = DateTime::FromParts(2020, 3, 1, 0, 0, 0, DateTimeKind::Utc);
    VirtualClock clock(start, 330);
    EXPECT_EQ(clock.UtcNow(), start);
    EXPECT_EQ(clock.RealTimeSinceStart(), 0.0);

    // A hundred frames of 0.1 s sum to a hair under ten seconds in doubles; the clock must
    // still land on the whole second, not a tick short of it.
    for (int frame = 0; frame < 100; ++frame) clock.BeginFrame(0.1);
    EXPECT_DOUBLE_EQ(clock.DeltaTime(), 0.1);
    EXPECT_NEAR(clock.RealTimeSinceStart(), 10.0, 1e-9);
    EXPECT_EQ(clock.UtcNow().Ticks(), start.Ticks() + 10 * DateTime::TicksPerSecond);

    clock.Advance(50.0); // paused time: the clocks move, the frame's dt does not
    EXPECT_DOUBLE_EQ(clock.DeltaTime(), 0.1);
    EXPECT_NEAR(clock.RealTimeSinceStart(), 60.0, 1e-9);
    EXPECT_EQ(clock.UtcNow(), DateTime::FromParts(2020, 3, 1, 0, 1, 0));
    EXPECT_EQ(clock.UtcNow().Kind(), DateTimeKind::Utc);
    EXPECT_EQ(clock.LocalNow(), DateTime::FromParts(2020, 3, 1, 5, 31, 0));
    EXPECT_EQ(clock.LocalNow().Kind(), DateTimeKind::Local);
    EXPECT_EQ(clock.LocalOffsetMinutes(), 330);

    VirtualClock west(DateTime::FromParts(2020, 3, 1, 2, 0, 0), -300);
    EXPECT_EQ(west.UtcNow().Kind(), DateTimeKind::Utc);
    EXPECT_EQ(west.LocalNow(), DateTime::FromParts(2020, 2, 29, 21, 0, 0));
}

// Sets the process zone for one test and puts the previous one back.
class ScopedZone {
public:
    explicit ScopedZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) previous = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedZone() {
        if (previous) setenv("TZ", previous->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
    ScopedZone(const ScopedZone&) = delete;
    ScopedZone& operator=(const ScopedZone&) = delete;

private:
    std::optional<std::string> previous;
};

TEST(ClockTest, SystemClockReadsTheMachineClockAndZone) {
    const ScopedZone zone("XST-5:30"); // a fixed zone 5 h 30 min east of UTC, needing no zone files
    SystemClock clock;
    EXPECT_EQ(clock.LocalOffsetMinutes(), 330);

    const DateTime utc = clock.UtcNow();
    const DateTime local = clock.LocalNow();
    EXPECT_EQ(utc.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(local.Kind(), DateTimeKind::Local);
    EXPECT_GE(utc.Year(), 2024);
    const int64_t expectedShift = 330 * DateTime::TicksPerMinute;
    EXPECT_GE(local.Ticks() - utc.Ticks(), expectedShift);
    EXPECT_LT(local.Ticks() - utc.Ticks(), expectedShift + 60 * DateTime::TicksPerSecond);

    const int64_t unixNow = static_cast<int64_t>(std::time(nullptr));
    EXPECT_NEAR(static_cast<double>((utc.Ticks() - DateTime::UnixEpochTicks) / DateTime::TicksPerSecond),
                static_cast<double>(unixNow), 5.0);

    const double first = clock.RealTimeSinceStart();
    const double second = clock.RealTimeSinceStart();
    EXPECT_GE(first, 0.0);
    EXPECT_GE(second, first);
    EXPECT_LT(second, 60.0);
}

} // namespace
} // namespace corvella
