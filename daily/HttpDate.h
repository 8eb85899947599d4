#pragma once
// The date of an HTTP "Date" header.

#include "base/DateTime.h"

#include <optional>
#include <string_view>

namespace corvella {

// Reads the preferred HTTP date form, "Sun, 01 Mar 2020 23:30:00 GMT" (RFC 7231's
// IMF-fixdate), into a UTC date-time. None for any other form, a part out of range (a
// 30 February, hour 24) or text around it other than white space. A leap second (:60) is
// read as :59.
std::optional<DateTime> ParseHttpDate(std::string_view text);

} // namespace corvella
