#pragma once
// The platform services the records use: the preferences store their pipeline writes to,
// the random source for new records and the clock whose zone offset local date-times are
// written and read with. Set once by the application (or a test) before the first record
// is used; the pointers are not owned.

#include "engine/Clock.h"

namespace corvella {

class Prefs;
class Random;

struct Storage {
    static inline Prefs* Store = nullptr;  // null: records are neither read nor written
    static inline Random* Rng = nullptr;   // null: a fixed choice where a record needs one
    static inline Clock* Time = nullptr;   // null: local date-times are taken as UTC+00:00

    // The device zone (local − UTC, minutes) at this moment, so a save after a zone change
    // writes the new offset.
    static int LocalOffsetMinutes() { return Time != nullptr ? Time->LocalOffsetMinutes() : 0; }
};

} // namespace corvella
