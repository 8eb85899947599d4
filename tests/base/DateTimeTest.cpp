/*
 * Checks a calendar value held as a count of 100-nanosecond ticks since 1 January of year 1,
 * together with a kind: unspecified, UTC or local. Ticks written out by hand anchor the first
 * checks, and later tests build their expected values through the At helper, which rests on the
 * same conversion from parts. Arithmetic and building from parts clamp whatever falls out of
 * range, while reading text refuses it. Zone offsets are passed in as minutes east of UTC wherever
 * the outcome depends on them, so the device's own zone plays no part. The tests share constants
 * only and can run in any order.
 */
#include "base/DateTime.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

namespace corvella {
namespace {

// Day 737,484 counted from 1 January of year 1, times 864,000,000,000 ticks a day. It is written
// as a number so that the conversion from parts is checked against something it did not compute.
constexpr int64_t March2020 = 637'186'176'000'000'000; // 2020-03-01T00:00:00

// Goes through FromParts, which clamps, so a mistyped date in an expected value becomes a
// neighbouring one instead of failing.
DateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
            DateTimeKind kind = DateTimeKind::Unspecified) {
    return DateTime::FromParts(year, month, day, hour, minute, second, kind);
}

TEST(DateTimeTest, KnownInstantsHaveTheirTicksAndParts) {
    EXPECT_EQ(At(2020, 3, 1).Ticks(), March2020);
    EXPECT_EQ(At(1970, 1, 1).Ticks(), DateTime::UnixEpochTicks);
    EXPECT_EQ(At(1, 1, 1).Ticks(), 0);
    // FromParts stops at whole seconds; the other 9,999,999 ticks of the last second have to be
    // added to reach the very end.
    EXPECT_EQ(At(9999, 12, 31, 23, 59, 59).AddTicks(DateTime::TicksPerSecond - 1).Ticks(), DateTime::MaxTicks);

    // 13:45:30 and a quarter of a second (2,500,000 ticks). The fraction must not disturb the
    // second, and Date() must drop it with the rest of the time while keeping the kind.
    const DateTime value = DateTime(March2020 + 13 * 3600 * DateTime::TicksPerSecond + 45 * DateTime::TicksPerMinute +
                                        30 * DateTime::TicksPerSecond + 2'500'000,
                                    DateTimeKind::Local);
    EXPECT_EQ(value.Year(), 2020);
    EXPECT_EQ(value.Month(), 3);
    EXPECT_EQ(value.Day(), 1);
    EXPECT_EQ(value.Hour(), 13);
    EXPECT_EQ(value.Minute(), 45);
    EXPECT_EQ(value.Second(), 30);
    EXPECT_EQ(value.DayOfWeek(), 0); // a Sunday
    EXPECT_EQ(value.Date().Ticks(), March2020);
    EXPECT_EQ(value.Date().Kind(), DateTimeKind::Local);

    // One tick before year 10000, where rounding up anywhere in the conversion would show as a
    // wrong year, hour or second.
    const DateTime last(DateTime::MaxTicks);
    EXPECT_EQ(last.Year(), 9999);
    EXPECT_EQ(last.Month(), 12);
    EXPECT_EQ(last.Day(), 31);
    EXPECT_EQ(last.Hour(), 23);
    EXPECT_EQ(last.Second(), 59);
    EXPECT_EQ(last.DayOfWeek(), 5);                 // a Friday
    EXPECT_EQ(DateTime::MinValue().DayOfWeek(), 1); // a Monday
}

// Every day of the calendar: parts and ticks agree both ways, days follow each other and
// the week runs without a break.
TEST(DateTimeTest, EveryDayOfTheCalendarRoundTripsThroughItsParts) {
    // The division drops the last day's time, which leaves the index of 31 December 9999; the loop
    // therefore includes it.
    const int64_t lastDay = DateTime::MaxTicks / DateTime::TicksPerDay;
    // Starts as if the day before were 31 December of year 0, so that day number 0 is accepted as
    // the first day of a new year.
    int previousYear = 0, previousMonth = 12, previousDay = 31, previousWeekday = 0, leapDays = 0;
    for (int64_t dayNumber = 0; dayNumber <= lastDay; ++dayNumber) {
        const DateTime date(dayNumber * DateTime::TicksPerDay);
        const int year = date.Year(), month = date.Month(), day = date.Day();
        const bool nextDay = year == previousYear && month == previousMonth && day == previousDay + 1;
        // A new month counts only if the previous one ran to its full length, so this also checks
        // DaysInMonth against the ticks, leap Februaries included.
        const bool nextMonth = year == previousYear && month == previousMonth + 1 && day == 1 &&
                               previousDay == DateTime::DaysInMonth(previousYear, previousMonth);
        const bool nextYear =
            year == previousYear + 1 && month == 1 && day == 1 && previousMonth == 12 && previousDay == 31;
        // Asserts rather than expects: one wrong day would otherwise repeat as failures over
        // millions of days.
        ASSERT_TRUE(nextDay || nextMonth || nextYear) << year << "-" << month << "-" << day;
        ASSERT_EQ(At(year, month, day).Ticks(), date.Ticks()) << year << "-" << month << "-" << day;
        if (dayNumber > 0) {
            ASSERT_EQ(date.DayOfWeek(), (previousWeekday + 1) % 7) << dayNumber;
        }
        if (month == 2 && day == 29) ++leapDays;
        previousYear = year;
        previousMonth = month;
        previousDay = day;
        previousWeekday = date.DayOfWeek();
    }
    EXPECT_EQ(previousYear, 9999);
    // 2499 - 99 + 24 = 2424 leap days: every fourth year, less the centuries, plus every fourth
    // century.
    EXPECT_EQ(leapDays, 9999 / 4 - 9999 / 100 + 9999 / 400);
}

TEST(DateTimeTest, LeapYearsAndMonthLengths) {
    struct Case {
        int Year;
        bool Leap;
    };
    // Centuries are the telling cases: 1900 and 2100 divide by 100 but not by 400 and are common
    // years, while 2000 and 2400 are leap years.
    for (const Case& c : std::vector<Case>{{1900, false},
                                           {2000, true},
                                           {2020, true},
                                           {2021, false},
                                           {2100, false},
                                           {2400, true},
                                           {4, true},
                                           {1, false}}) {
        EXPECT_EQ(DateTime::IsLeapYear(c.Year), c.Leap) << c.Year;
        EXPECT_EQ(DateTime::DaysInMonth(c.Year, 2), c.Leap ? 29 : 28) << c.Year;
    }
    EXPECT_EQ(DateTime::DaysInMonth(2021, 1), 31);
    EXPECT_EQ(DateTime::DaysInMonth(2021, 4), 30);
    EXPECT_EQ(DateTime::DaysInMonth(2021, 12), 31);
    // A month that does not exist has no days; the answer is 0, not a clamped month's length.
    EXPECT_EQ(DateTime::DaysInMonth(2021, 0), 0);
    EXPECT_EQ(DateTime::DaysInMonth(2021, 13), 0);
}

TEST(DateTimeTest, FromPartsClampsEachPartIntoRange) {
    // The day is limited by the month it ends up in, so 31 April becomes the 30th and does not run
    // over into May.
    EXPECT_EQ(At(2021, 4, 31), At(2021, 4, 30));
    EXPECT_EQ(At(2021, 2, 29), At(2021, 2, 28));
    EXPECT_EQ(At(2021, 13, 5), At(2021, 12, 5));
    EXPECT_EQ(At(2021, 0, 0), At(2021, 1, 1));
    EXPECT_EQ(At(0, 6, 1), At(1, 6, 1));
    EXPECT_EQ(At(10'000, 6, 1), At(9999, 6, 1));
    // Each part is clamped by itself with no carry: 24:60:60 becomes 23:59:59 of the same day, not
    // a time on the next.
    EXPECT_EQ(At(2021, 6, 1, 24, 60, 60), At(2021, 6, 1, 23, 59, 59));
    EXPECT_EQ(At(2021, 6, 1, 0, 0, 0, DateTimeKind::Utc).Kind(), DateTimeKind::Utc);
}

TEST(DateTimeTest, AddMonthsClampsTheDayToTheTargetMonth) {
    struct Case {
        DateTime From;
        int Months;
        DateTime Expected;
    };
    // Whole months are counted first and the day is cut down afterwards. 31 January 2020 less 13
    // months crosses two year ends to December 2018 and keeps its 31; 29 February 2000 plus 1200
    // months lands in 2100, a common year, and becomes the 28th.
    const std::vector<Case> cases = {
        {At(2020, 1, 31), 1, At(2020, 2, 29)},    {At(2021, 1, 31), 1, At(2021, 2, 28)},
        {At(2020, 2, 29), 12, At(2021, 2, 28)},   {At(2020, 2, 29), 48, At(2024, 2, 29)},
        {At(2020, 3, 31), -1, At(2020, 2, 29)},   {At(2020, 5, 31), 1, At(2020, 6, 30)},
        {At(2020, 12, 15), 1, At(2021, 1, 15)},   {At(2021, 1, 15), -1, At(2020, 12, 15)},
        {At(2020, 1, 31), -13, At(2018, 12, 31)}, {At(2020, 8, 31), 0, At(2020, 8, 31)},
        {At(2000, 2, 29), 1200, At(2100, 2, 28)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.From.AddMonths(c.Months).Ticks(), c.Expected.Ticks())
            << c.From.ToXmlText() << " + " << c.Months << " -> " << c.From.AddMonths(c.Months).ToXmlText();

    // The odd 42 ticks show that the time of day is carried over whole, not rebuilt from hours,
    // minutes and seconds.
    const DateTime withTime = At(2020, 1, 31, 18, 30, 15, DateTimeKind::Utc).AddTicks(42);
    const DateTime moved = withTime.AddMonths(1);
    EXPECT_EQ(moved.Ticks(), At(2020, 2, 29, 18, 30, 15).Ticks() + 42);
    EXPECT_EQ(moved.Kind(), DateTimeKind::Utc);
}

TEST(DateTimeTest, AdditionsStepExactlyAndClampAtTheEnds) {
    const DateTime start(March2020, DateTimeKind::Utc);
    // The start is UTC and At gives an unspecified kind, so these comparisons need an equality
    // that looks at the instant alone; the kind is checked separately.
    EXPECT_EQ(start.AddDays(-1), At(2020, 2, 29));
    EXPECT_EQ(start.AddDays(366), At(2021, 3, 2));
    EXPECT_EQ(start.AddDays(1).Kind(), DateTimeKind::Utc);
    EXPECT_EQ(start.AddSeconds(0.5).Ticks(), March2020 + 5'000'000);
    // Neither 0.3 nor 1e-7 has an exact binary form, yet the results must fall on the exact tick;
    // 1e-7 seconds is a single tick, the smallest step there is.
    EXPECT_EQ(start.AddSeconds(-0.3).Ticks(), March2020 - 3'000'000);
    EXPECT_EQ(start.AddSeconds(1e-7).Ticks(), March2020 + 1);
    EXPECT_EQ(start.AddSeconds(86'400.0 * 365), At(2021, 3, 1));
    // Not-a-number leaves the value as it was, since it has no direction to clamp in.
    EXPECT_EQ(start.AddSeconds(std::nan("")).Ticks(), March2020);
    EXPECT_EQ(start.AddTicks(-1).Ticks(), March2020 - 1);

    const DateTime last(DateTime::MaxTicks, DateTimeKind::Local);
    // Several of these sums do not fit in 64 bits, and 1e300 or infinity cannot be converted to an
    // integer at all. Both are undefined in C++, so the limit has to be applied before the
    // addition or conversion, not to its result.
    const std::vector<DateTime> toMax = {start.AddDays(INT_MAX),    start.AddMonths(INT_MAX),
                                         start.AddSeconds(1e300),   start.AddSeconds(INFINITY),
                                         start.AddTicks(INT64_MAX), last.AddTicks(1),
                                         last.AddMonths(1),         last.AddDays(1)};
    for (const DateTime& value : toMax) EXPECT_EQ(value.Ticks(), DateTime::MaxTicks) << value.ToXmlText();
    // The same at the lower end. INT64_MIN has no positive counterpart, so code that negates the
    // step to compare it would overflow here.
    const std::vector<DateTime> toMin = {
        start.AddDays(INT_MIN),          start.AddMonths(INT_MIN),          start.AddSeconds(-1e300),
        start.AddTicks(INT64_MIN),       DateTime::MinValue().AddTicks(-1), DateTime::MinValue().AddMonths(-1),
        DateTime::MinValue().AddDays(-1)};
    for (const DateTime& value : toMin) EXPECT_EQ(value.Ticks(), 0) << value.ToXmlText();
    EXPECT_EQ(last.AddMonths(1).Kind(), DateTimeKind::Local);
}

TEST(DateTimeTest, WritesXmlTextForEachKind) {
    struct Case {
        DateTime Value;
        int Offset;
        const char* Text;
    };
    // The offset shows in local values only: the first two cases pass 480 and must ignore it. A
    // local value at offset 0 still writes +00:00, never Z, or it would read back as UTC. For -570
    // the sign stands once, before 09:30. The fraction loses its trailing zeros, so 1,200,000
    // ticks write .12, and disappears when it is zero.
    const std::vector<Case> cases = {
        {DateTime(March2020), 480, "2020-03-01T00:00:00"},
        {DateTime(March2020, DateTimeKind::Utc), 480, "2020-03-01T00:00:00Z"},
        {At(2020, 3, 1, 8, 0, 0, DateTimeKind::Local), 480, "2020-03-01T08:00:00+08:00"},
        {At(2020, 3, 1, 8, 0, 0, DateTimeKind::Local), -300, "2020-03-01T08:00:00-05:00"},
        {At(2020, 3, 1, 8, 0, 0, DateTimeKind::Local), 330, "2020-03-01T08:00:00+05:30"},
        {At(2020, 3, 1, 8, 0, 0, DateTimeKind::Local), -570, "2020-03-01T08:00:00-09:30"},
        {At(2020, 3, 1, 8, 0, 0, DateTimeKind::Local), 0, "2020-03-01T08:00:00+00:00"},
        {DateTime(March2020 + 5'000'000, DateTimeKind::Utc), 0, "2020-03-01T00:00:00.5Z"},
        {DateTime(March2020 + 1'234'567), 0, "2020-03-01T00:00:00.1234567"},
        {DateTime(March2020 + 1), 0, "2020-03-01T00:00:00.0000001"},
        {DateTime(March2020 + 1'200'000), 0, "2020-03-01T00:00:00.12"},
        {DateTime::MinValue(), 0, "0001-01-01T00:00:00"},
        {DateTime(DateTime::MaxTicks, DateTimeKind::Utc), 0, "9999-12-31T23:59:59.9999999Z"},
        {At(987, 6, 5, 4, 3, 2), 0, "0987-06-05T04:03:02"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.Value.ToXmlText(c.Offset), c.Text);
}

TEST(DateTimeTest, ReadsXmlTextIntoTheRightKindAndInstant) {
    struct Case {
        const char* Text;
        int LocalOffset;
        DateTime Expected;
    };
    // Text with an offset becomes local time on the reading device: 08:00+08:00 is midnight UTC,
    // and at -300 minutes that is 19:00 on the day before. Digits past the seventh are cut, not
    // rounded, so .123456789 gives 1,234,567 ticks. Blanks around the text are skipped, and an
    // instant that the offsets push past either end is clamped.
    const std::vector<Case> cases = {
        {"2020-03-01T00:00:00", 480, DateTime(March2020)},
        {"2020-03-01T00:00:00Z", 480, DateTime(March2020, DateTimeKind::Utc)},
        {"2020-03-01T08:00:00+08:00", 0, DateTime(March2020, DateTimeKind::Local)},
        {"2020-03-01T08:00:00+08:00", 480, At(2020, 3, 1, 8, 0, 0, DateTimeKind::Local)},
        {"2020-03-01T08:00:00+08:00", -300, At(2020, 2, 29, 19, 0, 0, DateTimeKind::Local)},
        {"2020-02-29T19:00:00-05:00", 330, At(2020, 3, 1, 5, 30, 0, DateTimeKind::Local)},
        {"2020-03-01T00:00:00-00:00", 60, At(2020, 3, 1, 1, 0, 0, DateTimeKind::Local)},
        {"2020-03-01T00:00:00.5Z", 0, DateTime(March2020 + 5'000'000, DateTimeKind::Utc)},
        {"2020-03-01T00:00:00.1234567", 0, DateTime(March2020 + 1'234'567)},
        {"2020-03-01T00:00:00.123456789", 0, DateTime(March2020 + 1'234'567)},
        {"2020-03-01T00:00:00.0000001", 0, DateTime(March2020 + 1)},
        {"2020-02-29T23:59:59", 0, DateTime(March2020 - DateTime::TicksPerSecond)},
        {" \n2020-03-01T00:00:00Z\t ", 0, DateTime(March2020, DateTimeKind::Utc)},
        {"0001-01-01T00:00:00", 0, DateTime::MinValue()},
        {"0001-01-01T00:00:00+01:00", 0, DateTime(0, DateTimeKind::Local)}, // before the first instant
        {"9999-12-31T23:59:59.9999999Z", 0, DateTime(DateTime::MaxTicks, DateTimeKind::Utc)},
        {"9999-12-31T23:00:00-14:00", 0, DateTime(DateTime::MaxTicks, DateTimeKind::Local)},
    };
    for (const Case& c : cases) {
        const std::optional<DateTime> read = DateTime::FromXmlText(c.Text, c.LocalOffset);
        // Must stop the test here, because the lines below dereference the result.
        ASSERT_TRUE(read.has_value()) << c.Text;
        EXPECT_EQ(read->Ticks(), c.Expected.Ticks()) << c.Text << " read as " << read->ToXmlText();
        EXPECT_EQ(read->Kind(), c.Expected.Kind()) << c.Text;
    }
}

TEST(DateTimeTest, RejectsMalformedXmlText) {
    // Parts out of range are refused here, where FromParts would clamp them: 31 April yields no
    // value. Offsets end at 14:00, so +14:01 fails although its minutes are valid, and a decimal
    // point needs at least one digit after it.
    const std::vector<const char*> bad = {
        "",
        "   ",
        "2020-03-01",
        "2020-03-01 00:00:00",
        "2020-3-01T00:00:00",
        "20200-03-01T00:00:00",
        "2020-03-01T00:00",
        "2020-03-01T0:00:00",
        "2020-0a-01T00:00:00",
        "0000-01-01T00:00:00",
        "2020-00-01T00:00:00",
        "2020-13-01T00:00:00",
        "2020-01-00T00:00:00",
        "2020-04-31T00:00:00",
        "2021-02-29T00:00:00",
        "2020-03-01T24:00:00",
        "2020-03-01T00:60:00",
        "2020-03-01T00:00:60",
        "2020-03-01T00:00:00.",
        "2020-03-01T00:00:00.Z",
        "2020-03-01T00:00:00,5",
        "2020-03-01T00:00:00z",
        "2020-03-01T00:00:00Zx",
        "2020-03-01T00:00:00ZZ",
        "2020-03-01T00:00:00x",
        "2020-03-01T00:00:00 x",
        "2020-03-01T00:00:00+08",
        "2020-03-01T00:00:00+0800",
        "2020-03-01T00:00:00+8:00",
        "2020-03-01T00:00:00+08:60",
        "2020-03-01T00:00:00+14:01",
        "2020-03-01T00:00:00+15:00",
        "2020-03-01T00:00:00+08:00Z",
        "2020-03-01T00:00:00+08:00:00",
        "-2020-03-01T00:00:00",
        "+2020-03-01T00:00:00",
    };
    for (const char* text : bad) EXPECT_FALSE(DateTime::FromXmlText(text).has_value()) << '"' << text << '"';
    // The length is given because a plain C string would end at the zero character and pass as
    // valid; 20 covers the 19 good characters and the zero.
    EXPECT_FALSE(DateTime::FromXmlText(std::string_view("2020-03-01T00:00:00\0", 20)).has_value());
}

// A value written and read back on the same device keeps its instant and kind; a UTC
// value keeps its day on any device, and a local value moves with the device's zone.
TEST(DateTimeTest, EveryKindRoundTripsThroughXmlTextInEveryZone) {
    // Both ends matter for local values. Tick 0 at +05:30 lies before the first instant when taken
    // to UTC, so clamping before the reader's offset is added back would return 05:30 instead of
    // midnight.
    const std::vector<int64_t> instants = {
        0,
        March2020,
        March2020 - 1,
        March2020 + 1'234'567,
        At(2020, 2, 29, 23, 59, 59).Ticks() + 9'999'999,
        At(2021, 12, 31, 12, 0, 0).Ticks() + 5'000'000,
        DateTime::MaxTicks,
    };
    // From -12:00 to +14:00, the largest offset the reader accepts, with a half-hour zone between
    // them.
    const std::vector<int> offsets = {-720, -300, 0, 330, 840};
    for (int64_t ticks : instants) {
        for (DateTimeKind kind : {DateTimeKind::Unspecified, DateTimeKind::Utc, DateTimeKind::Local}) {
            for (int offset : offsets) {
                const DateTime value(ticks, kind);
                const std::string text = value.ToXmlText(offset);
                const std::optional<DateTime> read = DateTime::FromXmlText(text, offset);
                ASSERT_TRUE(read.has_value()) << text;
                EXPECT_EQ(read->Ticks(), ticks) << text;
                EXPECT_EQ(read->Kind(), kind) << text;
                // Writing again must give the same text, so no detail of the form is lost in
                // reading.
                EXPECT_EQ(read->ToXmlText(offset), text);
            }
        }
        // Every pairing of writer and reader zone, because UTC text carries no offset and neither
        // side may apply its own.
        for (int writeOffset : offsets) {
            const std::string utcText = DateTime(ticks, DateTimeKind::Utc).ToXmlText(writeOffset);
            for (int readOffset : offsets) {
                const std::optional<DateTime> utc = DateTime::FromXmlText(utcText, readOffset);
                ASSERT_TRUE(utc.has_value()) << utcText;
                EXPECT_EQ(utc->Ticks(), ticks) << utcText << " read at " << readOffset;
                EXPECT_EQ(utc->Kind(), DateTimeKind::Utc);
            }
        }
    }

    const DateTime local(March2020, DateTimeKind::Local);
    for (int writeOffset : offsets) {
        for (int readOffset : offsets) {
            const std::optional<DateTime> read = DateTime::FromXmlText(local.ToXmlText(writeOffset), readOffset);
            ASSERT_TRUE(read.has_value());
            // The clock moves by the difference of the zones: written at -300 and read at 330, it
            // shows 630 minutes, or 10:30, later. The difference is widened first, as up to 1560
            // minutes in ticks is far beyond 32 bits.
            EXPECT_EQ(read->Ticks(), March2020 + int64_t{readOffset - writeOffset} * DateTime::TicksPerMinute)
                << writeOffset << " -> " << readOffset;
            EXPECT_EQ(read->Kind(), DateTimeKind::Local);
        }
    }
}

} // namespace
} // namespace corvella
