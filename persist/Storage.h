#pragma once
// The platform services the records use: the preferences store their pipeline writes to,
// the random source for new records and the clock's zone offset for local date-times. Set
// once by the application (or a test) before the first record is used.

namespace corvella {

class Prefs;
class Random;

struct Storage {
    static inline Prefs* Store = nullptr;  // null: records are neither read nor written
    static inline Random* Rng = nullptr;   // null: a fixed choice where a record needs one
    static inline int LocalOffsetMinutes = 0; // device zone, for local date-time text forms
};

} // namespace corvella
