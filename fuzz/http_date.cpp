// The "Date" header of a time probe's answer, which any server on the way may write: the
// input is the header's value. A date that reads must be the one the text names — written
// back in the same form it gives the same text, but for the day name, which the reader does
// not check against the date, and a leap second, read as :59.

#include "FuzzInput.h"

#include "daily/HttpDate.h"

#include <cctype>
#include <cstdio>
#include <string>

namespace {

using namespace corvella;

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())) != 0) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())) != 0) text.remove_suffix(1);
    return text;
}

// "01 Mar 2020 23:30:00 GMT": the form after the day name.
std::string DateAfterDayName(DateTime date) {
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char text[32];
    std::snprintf(text, sizeof text, "%02d %s %04d %02d:%02d:%02d GMT", date.Day(), months[date.Month() - 1],
                  date.Year(), date.Hour(), date.Minute(), date.Second());
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    const std::optional<DateTime> date = ParseHttpDate(text);
    if (!date) return 0;

    fuzz::Require(date->Kind() == DateTimeKind::Utc, "a Date header is read as UTC");
    std::string given(Trimmed(text).substr(5));
    if (given.compare(18, 2, "60") == 0) given.replace(18, 2, "59");
    fuzz::Require(DateAfterDayName(*date) == given, "a Date header reads as the date it names", given);
    return 0;
}
