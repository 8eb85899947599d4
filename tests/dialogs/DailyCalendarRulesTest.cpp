// The calendar's date rules, over a table of months: where a day sits in the grid (its
// month's first weekday, Sunday first), how long the month is (leap years included), which
// month the previous-month button shows, and the cup a month's count earns.

#include "base/DateTime.h"
#include "dialogs/DailyChallengePanel.h"

#include <gtest/gtest.h>

#include <string>

namespace corvella {
namespace {

TEST(DailyCalendarRulesTest, ADaySitsAfterItsMonthsFirstWeekdayInRowsOfSeven) {
    struct Case {
        int Year, Month, Day;
        int Column, Row;
    };
    const Case cases[] = {
        {2021, 3, 1, 1, 0},  {2021, 3, 6, 6, 0},  {2021, 3, 7, 0, 1},
        {2021, 3, 15, 1, 2}, {2021, 3, 31, 3, 4}, {2021, 2, 28, 0, 4}, // 1 February 2021 is a Monday
        {2026, 3, 1, 0, 0},  // a month starting on a Sunday fills the first column
        {2031, 3, 31, 1, 5}, // starting on a Saturday, a 31-day month reaches a sixth row
        {2020, 2, 29, 6, 4}, {2000, 1, 1, 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Year) + "-" + std::to_string(c.Month) + "-" + std::to_string(c.Day));
        const int firstWeekday = DateTime::FromParts(c.Year, c.Month, 1).DayOfWeek();
        const Vec2 place = DailyChallengePanel::GridPlace(firstWeekday, c.Day);
        EXPECT_EQ(place.x, static_cast<float>(c.Column));
        EXPECT_EQ(place.y, static_cast<float>(c.Row));
        EXPECT_LT(place.y, 6.0f);
    }
}

TEST(DailyCalendarRulesTest, ThePreviousMonthIsTodayMinusOneMonthWithItsOwnLength) {
    struct Case {
        const char* Today;
        int Year, Month, Day; // today minus one month
        int Days;             // the length of that month
    };
    const Case cases[] = {
        {"2021-03-15T10:00:00Z", 2021, 2, 15, 28}, {"2021-03-31T23:59:00Z", 2021, 2, 28, 28},
        {"2020-03-31T00:00:00Z", 2020, 2, 29, 29}, {"2100-03-30T00:00:00Z", 2100, 2, 28, 28},
        {"2000-03-29T00:00:00Z", 2000, 2, 29, 29}, {"2027-01-10T00:00:00Z", 2026, 12, 10, 31},
        {"2027-05-31T00:00:00Z", 2027, 4, 30, 30}, {"2027-08-31T00:00:00Z", 2027, 7, 31, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Today);
        const std::optional<DateTime> today = DateTime::FromXmlText(c.Today);
        ASSERT_TRUE(today.has_value());
        const DateTime previous = today->AddMonths(-1);
        EXPECT_EQ(previous.Year(), c.Year);
        EXPECT_EQ(previous.Month(), c.Month);
        EXPECT_EQ(previous.Day(), c.Day);
        EXPECT_EQ(DateTime::DaysInMonth(previous.Year(), previous.Month()), c.Days);
    }
}

TEST(DailyCalendarRulesTest, AMonthsCountEarnsItsCup) {
    struct Case {
        int Count, Days, Cup;
    };
    const Case cases[] = {{0, 31, 0},  {9, 31, 0},  {10, 31, 1}, {19, 30, 1}, {20, 30, 2},
                          {29, 30, 2}, {30, 30, 3}, {30, 31, 2}, {31, 31, 3}, {28, 28, 3}};
    for (const Case& c : cases) {
        EXPECT_EQ(DailyChallengePanel::CupLevel(c.Count, c.Days), c.Cup) << c.Count << " of " << c.Days;
    }
}

} // namespace
} // namespace corvella
