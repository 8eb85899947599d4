#pragma once
// The day this game was built, in UTC: no server can truly answer with a date before it.

#include "base/DateTime.h"

namespace corvella {

// Midnight (UTC) of the day the build was configured. CMake's string(TIMESTAMP) gives it,
// and honours SOURCE_DATE_EPOCH, so a reproducible build names the same day every time.
DateTime GameBuildDate();

} // namespace corvella
