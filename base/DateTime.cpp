/*
 * Does calendar arithmetic on a single tick count and converts it to and from XML dateTime text.
 * Dividing the ticks by a day's length gives a day number and a time of day; one pair of helpers
 * turns day numbers into year, month and day and back, and the other methods build on these. The
 * divisions rely on ticks from 0 to MaxTicks, so the Add methods clamp at both ends instead of
 * wrapping. The kind is carried along and does not affect the arithmetic.
 */
#include "base/DateTime.h"

#include <algorithm>
#include <cmath>

namespace corvella {

namespace {

struct CivilDate {
    int Year = 1;
    int Month = 1;
    int Day = 1;
};

constexpr int MinYear = 1;
constexpr int MaxYear = 9999;
constexpr int64_t MaxDayNumber = DateTime::MaxTicks / DateTime::TicksPerDay;
constexpr int MaxOffsetMinutes = 14 * 60; // the widest zone offset a dateTime may carry

int64_t ClampTicks(int64_t ticks) { return std::clamp<int64_t>(ticks, 0, DateTime::MaxTicks); }

// Days from 0001-01-01 for a valid date. The count runs in 400-year eras that start on
// 1 March, so the leap day is the last day of each shifted year.
int64_t DayNumberFromCivil(int year, int month, int day) {
    // January and February belong to the year before, so 2020-02-29 is counted in 2019. For year 1
    // this gives 0 at the lowest, which keeps the divisions below free of negative numbers.
    const int64_t y = year - (month <= 2 ? 1 : 0);
    const int64_t era = y / 400;
    const int64_t yearOfEra = y - era * 400;
    // Months counted from March repeat a pattern of 153 days per five months, and (153 * m + 2) /
    // 5 gives the days before month m: 0, 31, 61, 92 and so on.
    const int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era has 146,097 days, and 306 days lie between 1 March of year 0 and 0001-01-01. That
    // date has a dayOfEra of 306, so its result is 0.
    return era * 146'097 + dayOfEra - 306;
}

// The inverse of DayNumberFromCivil for 0 <= dayNumber <= MaxDayNumber.
CivilDate CivilFromDayNumber(int64_t dayNumber) {
    const int64_t z = dayNumber + 306;
    const int64_t era = z / 146'097;
    const int64_t dayOfEra = z - era * 146'097;
    // Leap days are taken out before dividing by 365. Day 1460 is the 29 February closing the
    // era's fourth year: 1460 - 1 = 1459, and 1459 / 365 gives year 3, where a plain division
    // would give 4.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Inverts the month formula: day 30 gives 152 / 153 = 0, still March, and day 31 gives 157 /
    // 153 = 1, which is April.
    const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    CivilDate date;
    date.Day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    date.Month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    // Needs the finished Month, since January and February move back into the following calendar
    // year.
    date.Year = static_cast<int>(yearOfEra + era * 400 + (date.Month <= 2 ? 1 : 0));
    return date;
}

CivilDate CivilFromTicks(int64_t ticks) { return CivilFromDayNumber(ticks / DateTime::TicksPerDay); }

int64_t TimeOfDay(int64_t ticks) { return ticks % DateTime::TicksPerDay; }

// Takes non-negative values only. Digits come out lowest first and are written in reverse; width
// is a minimum, so 7 at width 2 gives "07" but a longer number is not cut.
void AppendDigits(std::string& out, int64_t value, int width) {
    char digits[20];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (int i = count; i < width; ++i) out.push_back('0');
    while (count > 0) out.push_back(digits[--count]);
}

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Reads text through a cursor; every read fails without moving past the end.
class TextReader {
public:
    explicit TextReader(std::string_view source) : text(source) {}

    bool AtEnd() const { return pos >= text.size(); }
    // The zero returned at the end is neither a digit nor a sign, so the digit loops stop there
    // without a check of their own.
    char Peek() const { return AtEnd() ? '\0' : text[pos]; }
    bool Accept(char c) {
        if (AtEnd() || text[pos] != c) return false;
        ++pos;
        return true;
    }
    // Exactly `count` decimal digits.
    bool Digits(int count, int& value) {
        int result = 0;
        for (int i = 0; i < count; ++i) {
            // On failure value is left untouched, but the cursor stays past the digits already
            // read, so the caller has to give up on the text.
            if (!IsDigit(Peek())) return false;
            result = result * 10 + (text[pos++] - '0');
        }
        value = result;
        return true;
    }
    // One or more digits as ticks: the first seven count, the rest are dropped.
    bool Fraction(int64_t& ticks) {
        if (!IsDigit(Peek())) return false;
        int64_t result = 0;
        int scale = 0;
        while (IsDigit(Peek())) {
            if (scale < 7) {
                result = result * 10 + (text[pos] - '0');
                ++scale;
            }
            ++pos;
        }
        // Pads to seven places: ".5" is read as 5 with scale 1 and becomes 5,000,000 ticks.
        for (; scale < 7; ++scale) result *= 10;
        ticks = result;
        return true;
    }

private:
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    std::string_view text;
    size_t pos = 0;
};

} // namespace

DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind) {
    year = std::clamp(year, MinYear, MaxYear);
    month = std::clamp(month, 1, 12);
    // Year and month must be clamped first: DaysInMonth returns 0 for a bad month, which would
    // leave clamp with its upper bound below its lower one. 31 February 2021 becomes the 28th.
    day = std::clamp(day, 1, DaysInMonth(year, month));
    hour = std::clamp(hour, 0, 23);
    minute = std::clamp(minute, 0, 59);
    second = std::clamp(second, 0, 59);
    const int64_t seconds = int64_t{hour} * 3600 + int64_t{minute} * 60 + second;
    return DateTime(DayNumberFromCivil(year, month, day) * TicksPerDay + seconds * TicksPerSecond, kind);
}

int DateTime::Year() const { return CivilFromTicks(ticks).Year; }
int DateTime::Month() const { return CivilFromTicks(ticks).Month; }
int DateTime::Day() const { return CivilFromTicks(ticks).Day; }
int DateTime::Hour() const { return static_cast<int>(TimeOfDay(ticks) / (TicksPerSecond * 3600)); }
int DateTime::Minute() const { return static_cast<int>(TimeOfDay(ticks) / TicksPerMinute % 60); }
int DateTime::Second() const { return static_cast<int>(TimeOfDay(ticks) / TicksPerSecond % 60); }

// 0001-01-01 was a Monday.
int DateTime::DayOfWeek() const { return static_cast<int>((ticks / TicksPerDay + 1) % 7); }

DateTime DateTime::Date() const { return DateTime(ticks - TimeOfDay(ticks), kind); }

DateTime DateTime::AddDays(int days) const {
    // Any shift beyond the whole range clamps; limiting it first keeps the product in range.
    const int64_t limited = std::clamp<int64_t>(days, -MaxDayNumber - 1, MaxDayNumber + 1);
    // The limit lies one day beyond the range, so AddTicks still meets its own clamp; 3,652,059
    // days are about 3.16e18 ticks, well within int64_t.
    return AddTicks(limited * TicksPerDay);
}

DateTime DateTime::AddMonths(int months) const {
    const CivilDate date = CivilFromTicks(ticks);
    // Counts months from January of year 0. One month after 2020-01-31 is 24240 + 0 + 1 = 24241,
    // which splits into year 2020 and month 2, and the day drops to 29.
    const int64_t monthIndex = int64_t{date.Year} * 12 + (date.Month - 1) + months;
    // Must come before the division, which would round a negative index towards zero. Results
    // outside the range become the first or last tick, without the original time of day.
    if (monthIndex < int64_t{MinYear} * 12) return DateTime(0, kind);
    const int64_t year = monthIndex / 12;
    if (year > MaxYear) return DateTime(MaxTicks, kind);
    const int newYear = static_cast<int>(year);
    const int newMonth = static_cast<int>(monthIndex % 12) + 1;
    const int newDay = std::min(date.Day, DaysInMonth(newYear, newMonth));
    return DateTime(DayNumberFromCivil(newYear, newMonth, newDay) * TicksPerDay + TimeOfDay(ticks), kind);
}

DateTime DateTime::AddSeconds(double seconds) const {
    if (std::isnan(seconds)) return *this;
    // The limits are tested while the value is still a double, because converting one that does
    // not fit int64_t is undefined; infinities end here too.
    constexpr double rangeSeconds = static_cast<double>(MaxTicks / TicksPerSecond) + 1.0;
    if (seconds >= rangeSeconds) return DateTime(MaxTicks, kind);
    if (seconds <= -rangeSeconds) return DateTime(0, kind);
    // Whole seconds are exact in ticks; only the fraction is rounded, so large values keep precision.
    const double whole = std::trunc(seconds);
    // trunc cuts towards zero, so both parts share a sign: -1.5 becomes -1 second and -5,000,000
    // ticks.
    const auto fractionTicks =
        static_cast<int64_t>(std::llround((seconds - whole) * static_cast<double>(TicksPerSecond)));
    return AddTicks(static_cast<int64_t>(whole) * TicksPerSecond + fractionTicks);
}

DateTime DateTime::AddTicks(int64_t delta) const {
    // Compares against the room left instead of adding first, since the sum could overflow for a
    // large delta.
    if (delta > MaxTicks - ticks) return DateTime(MaxTicks, kind);
    if (delta < -ticks) return DateTime(0, kind);
    return DateTime(ticks + delta, kind);
}

int DateTime::DaysInMonth(int year, int month) {
    static constexpr int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    if (month == 2 && IsLeapYear(year)) return 29;
    return lengths[month - 1];
}

// 1900 is not a leap year, 2000 is.
bool DateTime::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

std::string DateTime::ToXmlText(int localOffsetMinutes) const {
    const CivilDate date = CivilFromTicks(ticks);
    std::string out;
    // The longest usual form, with seven fraction digits and an offset, has 33 characters.
    out.reserve(33);
    AppendDigits(out, date.Year, 4);
    out.push_back('-');
    AppendDigits(out, date.Month, 2);
    out.push_back('-');
    AppendDigits(out, date.Day, 2);
    out.push_back('T');
    AppendDigits(out, Hour(), 2);
    out.push_back(':');
    AppendDigits(out, Minute(), 2);
    out.push_back(':');
    AppendDigits(out, Second(), 2);

    int64_t fraction = ticks % TicksPerSecond;
    if (fraction != 0) {
        int width = 7;
        // Each zero dropped also narrows the width, so the leading zeros survive: 500 ticks become
        // 5 at width 5, written ".00005".
        while (fraction % 10 == 0) {
            fraction /= 10;
            --width;
        }
        out.push_back('.');
        AppendDigits(out, fraction, width);
    }

    if (kind == DateTimeKind::Utc) {
        out.push_back('Z');
    } else if (kind == DateTimeKind::Local) {
        // The sign is written separately because AppendDigits takes no negative values: -330 gives
        // "-05:30". The offset is only a label here; the ticks already hold local time.
        out.push_back(localOffsetMinutes < 0 ? '-' : '+');
        const int64_t magnitude = std::abs(int64_t{localOffsetMinutes});
        AppendDigits(out, magnitude / 60, 2);
        out.push_back(':');
        AppendDigits(out, magnitude % 60, 2);
    }
    return out;
}

std::optional<DateTime> DateTime::FromXmlText(std::string_view text, int localOffsetMinutes) {
    // XML text content may carry surrounding whitespace; it is not part of the value.
    while (!text.empty() && IsXmlSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsXmlSpace(text.back())) text.remove_suffix(1);

    TextReader reader(text);
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!reader.Digits(4, year) || !reader.Accept('-') || !reader.Digits(2, month) || !reader.Accept('-') ||
        !reader.Digits(2, day) || !reader.Accept('T') || !reader.Digits(2, hour) || !reader.Accept(':') ||
        !reader.Digits(2, minute) || !reader.Accept(':') || !reader.Digits(2, second))
        return std::nullopt;
    // Checked here because FromParts would quietly clamp bad parts into a different date. Hour 24
    // and second 60 are refused as well.
    if (year < MinYear || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 ||
        minute > 59 || second > 59)
        return std::nullopt;

    int64_t fraction = 0;
    if (reader.Accept('.') && !reader.Fraction(fraction)) return std::nullopt;

    const int64_t wallTicks = FromParts(year, month, day, hour, minute, second).Ticks() + fraction;
    if (reader.AtEnd()) return DateTime(wallTicks, DateTimeKind::Unspecified);
    if (reader.Accept('Z')) {
        if (!reader.AtEnd()) return std::nullopt;
        return DateTime(wallTicks, DateTimeKind::Utc);
    }

    // Remembered before Accept moves the cursor past it.
    const char sign = reader.Peek();
    if (!reader.Accept('+') && !reader.Accept('-')) return std::nullopt;
    int offsetHours = 0, offsetMinutes = 0;
    if (!reader.Digits(2, offsetHours) || !reader.Accept(':') || !reader.Digits(2, offsetMinutes) || !reader.AtEnd())
        return std::nullopt;
    const int offset = (offsetHours * 60 + offsetMinutes) * (sign == '-' ? -1 : 1);
    // "+14:00" is 840 minutes and passes; "+14:01" does not.
    if (offsetMinutes > 59 || std::abs(offset) > MaxOffsetMinutes) return std::nullopt;

    // Goes through UTC: 08:00 at +08:00 is 00:00 UTC, or 01:00 on a device at +60 minutes. Near
    // either end of the range the shift can leave it, hence the clamp.
    const int64_t utcTicks = wallTicks - int64_t{offset} * TicksPerMinute;
    return DateTime(ClampTicks(utcTicks + int64_t{localOffsetMinutes} * TicksPerMinute), DateTimeKind::Local);
}

} // namespace corvella
