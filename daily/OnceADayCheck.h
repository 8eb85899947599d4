#pragma once
// The application service's once-a-day check, run at start-up and whenever the application
// is paused: it stamps the settings record with the device's local time once a full day
// (24 hours on the device clock, not a calendar midnight) has passed since the last stamp,
// and saves the record then. A new installation has the minimum date, so its first start
// always saves.

#include "base/DateTime.h"

namespace corvella {

// True when a day had passed and the record was stamped and saved.
bool RunOnceADayCheck(DateTime localNow);

} // namespace corvella
