#pragma once
// The only source of time. Frame time is set by the loop each frame; real time is a
// monotonic counter since start; local and UTC come from the device clock (or, in tests
// and scripts, a virtual device clock that runs with virtual time).

#include "base/DateTime.h"

#include <cstdint>

namespace corvella {

class Clock {
public:
    virtual ~Clock() = default;

    // Called by the loop at the start of every frame with that frame's duration.
    virtual void BeginFrame(double dt) = 0;
    double DeltaTime() const { return deltaTime; } // seconds, this frame
    virtual double RealTimeSinceStart() const = 0; // seconds, monotonic
    virtual DateTime UtcNow() const = 0;           // kind Utc
    virtual DateTime LocalNow() const = 0;         // kind Local
    virtual int LocalOffsetMinutes() const = 0;    // local − UTC

protected:
    double deltaTime = 0;
};

// Device clock and steady counter of the machine; local offset from the system zone.
class SystemClock final : public Clock {
public:
    SystemClock();
    void BeginFrame(double dt) override { deltaTime = dt; }
    double RealTimeSinceStart() const override;
    DateTime UtcNow() const override;
    DateTime LocalNow() const override;
    int LocalOffsetMinutes() const override;

private:
    int64_t startNanos = 0;
};

// Time advances only through BeginFrame (or Advance); the device clock starts at the
// given UTC instant and zone offset and runs with virtual time.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(DateTime startUtc = DateTime::FromParts(2026, 1, 1, 12, 0, 0, DateTimeKind::Utc),
                          int offsetMinutes = 0);
    void BeginFrame(double dt) override;
    void Advance(double seconds); // time passes without a frame (e.g. while paused)
    double RealTimeSinceStart() const override { return elapsed; }
    DateTime UtcNow() const override;
    DateTime LocalNow() const override;
    int LocalOffsetMinutes() const override { return offsetMinutes; }

private:
    DateTime startUtc;
    int offsetMinutes = 0;
    double elapsed = 0;
};

} // namespace corvella
