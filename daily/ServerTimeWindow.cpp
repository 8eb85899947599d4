#include "daily/ServerTimeWindow.h"

#include <algorithm>

namespace corvella {

namespace {

constexpr int SlackDays = 1;
constexpr int BuildLeadMonths = 12;          // a real date this long after the build is believed on any device
constexpr int LongestDeviceLeadMonths = 240; // the device clock widens the window this far at most

} // namespace

std::string ServerTimeWindow::Describe() const { return Earliest.ToXmlText() + " to " + Latest.ToXmlText(); }

ServerTimeWindow BelievableServerTimes(DateTime deviceUtc, DateTime buildDate) {
    const DateTime build = buildDate.WithKind(DateTimeKind::Utc);
    const DateTime device = std::min(deviceUtc.WithKind(DateTimeKind::Utc), build.AddMonths(LongestDeviceLeadMonths));
    const DateTime latest = std::max(device, build.AddMonths(BuildLeadMonths)).AddDays(SlackDays);
    return {build.AddDays(-SlackDays), latest};
}

} // namespace corvella
