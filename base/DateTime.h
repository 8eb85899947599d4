#pragma once
// A date and time as 100-nanosecond ticks from 0001-01-01 00:00:00 (proleptic Gregorian),
// with a kind that says whether it is UTC, local device time or unspecified. The kind
// travels with the value through the stored documents, so a UTC day stays the same day
// after a restart in any time zone.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvella {

enum class DateTimeKind { Unspecified, Utc, Local };

class DateTime {
public:
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t TicksPerMinute = TicksPerSecond * 60;
    static constexpr int64_t TicksPerDay = TicksPerSecond * 86'400;
    static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;     // 9999-12-31 23:59:59.9999999
    static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000; // 1970-01-01 00:00:00

    constexpr DateTime() = default;
    constexpr explicit DateTime(int64_t tickCount, DateTimeKind valueKind = DateTimeKind::Unspecified)
        : ticks(tickCount), kind(valueKind) {}
    // Month 1..12, day 1..days-in-month; out-of-range parts are clamped into range.
    static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                              DateTimeKind kind = DateTimeKind::Unspecified);
    static DateTime MinValue() { return DateTime(0); }

    int64_t Ticks() const { return ticks; }
    DateTimeKind Kind() const { return kind; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int DayOfWeek() const; // 0 = Sunday .. 6 = Saturday
    DateTime Date() const; // midnight of the same day, same kind

    DateTime AddDays(int days) const;
    DateTime AddMonths(int months) const;      // the day is clamped to the target month's length
    DateTime AddSeconds(double seconds) const; // rounded to the nearest tick; NaN adds nothing
    DateTime AddTicks(int64_t delta) const;
    DateTime WithKind(DateTimeKind newKind) const { return DateTime(ticks, newKind); }

    static int DaysInMonth(int year, int month); // 0 for a month outside 1..12
    static bool IsLeapYear(int year);

    // XML Schema dateTime: "2020-03-01T00:00:00" (unspecified), with "Z" for UTC and with
    // the given offset for local times ("2020-03-01T08:00:00+08:00"). Fractions of a second
    // are written with up to 7 digits, trailing zeros dropped.
    std::string ToXmlText(int localOffsetMinutes = 0) const;
    // Reads the forms above. A "Z" value is UTC; an offset value is converted to the
    // device's local time (given as its offset); no zone part is unspecified.
    static std::optional<DateTime> FromXmlText(std::string_view text, int localOffsetMinutes = 0);

    friend auto operator<=>(const DateTime& a, const DateTime& b) { return a.ticks <=> b.ticks; }
    friend bool operator==(const DateTime& a, const DateTime& b) { return a.ticks == b.ticks; }

private:
    int64_t ticks = 0;
    DateTimeKind kind = DateTimeKind::Unspecified;
};

} // namespace corvella
