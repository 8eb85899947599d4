/*
 * Holds the date reader to one fixed GMT form: a text in that form becomes a UTC time, and other
 * forms or impossible dates give no value.
 */
#include "daily/HttpDate.h"

#include <gtest/gtest.h>

namespace corvella {
namespace {

TEST(HttpDateTest, ReadsTheGmtFormIntoUtc) {
    std::optional<DateTime> date = ParseHttpDate("Sun, 01 Mar 2020 23:30:00 GMT");
    ASSERT_TRUE(date);
    EXPECT_EQ(*date, DateTime::FromParts(2020, 3, 1, 23, 30, 0));
    EXPECT_EQ(date->Kind(), DateTimeKind::Utc);
    // White space around the text is dropped, and 29 February stands because 2020 is a leap year.
    EXPECT_EQ(ParseHttpDate("  Sat, 29 Feb 2020 00:00:00 GMT\r\n"), DateTime::FromParts(2020, 2, 29));
    // A leap second, 60, is accepted and read as 59.
    EXPECT_EQ(ParseHttpDate("Wed, 31 Dec 2025 23:59:60 GMT"), DateTime::FromParts(2025, 12, 31, 23, 59, 59));
}

TEST(HttpDateTest, RefusesOtherFormsAndImpossibleDates) {
    // Several texts sit just past a limit: day 0, hour 24, minute 60, second 61, and 29 February
    // in 2019.
    for (const char* text :
         {"", "Sun, 01 Mar 2020 23:30:00", "Sun, 01 Mar 2020 23:30:00 UTC", "Sun, 1 Mar 2020 23:30:00 GMT",
          "Sunday, 01-Mar-20 23:30:00 GMT", "Sun Mar  1 23:30:00 2020", "Sun, 01 Mrz 2020 23:30:00 GMT",
          "Xyz, 01 Mar 2020 23:30:00 GMT", "Sat, 29 Feb 2019 00:00:00 GMT", "Sun, 00 Mar 2020 23:30:00 GMT",
          "Sun, 01 Mar 2020 24:00:00 GMT", "Sun, 01 Mar 2020 23:60:00 GMT", "Sun, 01 Mar 2020 23:30:61 GMT",
          "Sun, 01 Mar 2020 2a:30:00 GMT", "Sun, 01 Mar 2020 23:30:00 GMT x", "Sun, 01 Mar 0000 23:30:00 GMT"}) {
        EXPECT_FALSE(ParseHttpDate(text)) << '"' << text << '"';
    }
}

} // namespace
} // namespace corvella
