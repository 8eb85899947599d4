#pragma once
// The server times the time service believes. A "Date" header is only as good as the
// server (or the proxy, or the captive portal) that wrote it; a year 9999 or a date fifty
// years back would date the daily challenge wrongly for the whole run, so such an answer
// counts as a failed probe.

#include "base/DateTime.h"

#include <string>

namespace corvella {

struct ServerTimeWindow {
    DateTime Earliest; // inclusive, UTC
    DateTime Latest;   // inclusive, UTC

    bool Contains(DateTime time) const { return time >= Earliest && time <= Latest; }
    std::string Describe() const; // "2026-12-24T00:00:00Z to 2027-12-26T00:00:00Z"
};

// Not before the build day, less a day of slack for the build machine's clock. Not after
// the later of the device clock and the build day plus a year, each with a day of slack:
// a device clock set wrong (to 2001, say) must not stop the daily challenge for a real date
// in the year after the build, and a right one keeps an old build working. The device clock
// widens the window only up to twenty years after the build, so a date centuries away is
// never believed, whatever the device says.
ServerTimeWindow BelievableServerTimes(DateTime deviceUtc, DateTime buildDate);

} // namespace corvella
