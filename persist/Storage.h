#pragma once
// The platform services the records use: the preferences store their pipeline writes to,
// the random source for new records and the clock whose zone offset local date-times are
// written and read with. A part of the run's context, set by the application (or a test)
// before the first record is used; the pointers are not owned.

#include "engine/Clock.h"
#include "engine/RunContext.h"

namespace corvella {

class Prefs;
class Random;

struct Storage {
    Prefs* Store = nullptr; // null: records are neither read nor written
    Random* Rng = nullptr;  // null: a fixed choice where a record needs one
    Clock* Time = nullptr;  // null: local date-times are taken as UTC+00:00

    static Storage& Current() { return RunContext::Current().Get<Storage>(); }

    // The device zone (local − UTC, minutes) at this moment, so a save after a zone change
    // writes the new offset.
    static int LocalOffsetMinutes() {
        const Clock* time = Current().Time;
        return time != nullptr ? time->LocalOffsetMinutes() : 0;
    }
};

} // namespace corvella
