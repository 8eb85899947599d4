// The calendar in the table's process, on a trusted clock set by the test: what opening it
// adds to the record, a day whose crown is still to fly in, and showing it again while open.

#include "DialogFixture.h"

#include "dialogs/DailyChallengePanel.h"
#include "dialogs/DailyItem.h"
#include "persist/PermanentData.h"

namespace corvella::testing {
namespace {

// Each test starts from the same instant, 15 March 2021 at 09:30 UTC, so days 1 to 15 have come
// and days 16 to 31 have not.
class DailyChallengePanelTest : public DialogTest {
protected:
    DailyChallengePanelTest() {
        DailyChallengePanel::TrustedNow = [] { return DateTime::FromParts(2021, 3, 15, 9, 30, 0, DateTimeKind::Utc); };
    }
    // TrustedNow is static, so left set it would carry this clock into later tests of the same
    // process.
    ~DailyChallengePanelTest() override { DailyChallengePanel::TrustedNow = nullptr; }

    DailyChallengePanel* Calendar() {
        Open();
        OpenDialog("DailyChallengePanel");
        return DailyChallengePanel::Existing();
    }
    // Day marks are keyed by the ticks of the day's midnight, so the clock's 09:30 plays no part
    // in the key.
    static int64_t March(int day) { return DateTime::FromParts(2021, 3, day).Ticks(); }
};

TEST_F(DailyChallengePanelTest, OpeningRecordsANoughtForEveryPlayableDayAndForTheMonth) {
    PermanentData& record = PermanentData::Instance();
    // A mark stored beforehand: opening must fill the missing days with 0 and leave this 2 as it
    // is.
    record.DailyDataDictionary[March(3)] = 2;
    DailyChallengePanel* calendar = Calendar();
    ASSERT_NE(calendar, nullptr);
    for (int day = 1; day <= 31; ++day) {
        SCOPED_TRACE(day);
        const auto entry = record.DailyDataDictionary.find(March(day));
        ASSERT_EQ(entry != record.DailyDataDictionary.end(), day <= 15) << "only days that have come";
        if (day <= 15) {
            EXPECT_EQ(entry->second, day == 3 ? 2 : 0);
        }
    }
    // The month's key is the year and the month run together without padding, so March 2021 is
    // "20213".
    ASSERT_TRUE(record.MonthDataDictionary.count("20213"));
    EXPECT_EQ(record.MonthDataDictionary.at("20213"), 0);
    EXPECT_EQ(calendar->DailyChallengeItemList.size(), 31u);
    EXPECT_EQ(calendar->userChoseTime, DateTime::FromParts(2021, 3, 15));
}

TEST_F(DailyChallengePanelTest, ADayWhoseCrownIsStillToComeShowsAsNotCompletedButIsNotPreselected) {
    PermanentData& record = PermanentData::Instance();
    // Days 14 and 15 end up marked 1 and the rest 0, which makes day 13 the latest unmarked day
    // and the one to be preselected.
    for (int day = 1; day <= 15; ++day) record.DailyDataDictionary[March(day)] = day == 15 ? 1 : 0;
    record.DailyDataDictionary[March(14)] = 1;
    DailyChallengePanel* calendar = Calendar();
    ASSERT_NE(calendar, nullptr);
    // Set before the calendar is built again, since it is this build that must leave day 15's
    // crown out.
    calendar->ExceptTime = March(15);
    calendar->InitCalendar(DateTime::FromParts(2021, 3, 15));
    // The list counts from 0, so index 14 is day 15.
    const DailyItem& today = *calendar->DailyChallengeItemList[14];
    EXPECT_EQ(today.getCrown, 0) << "its crown has not landed yet";
    EXPECT_FALSE(Shown("DailyChallengePanel", "MiddleTransform/Days/Day15/CompleteIcon1"));
    EXPECT_TRUE(Shown("DailyChallengePanel", "MiddleTransform/Days/Day14/CompleteIcon1"));
    EXPECT_EQ(calendar->userChoseTime, DateTime::FromParts(2021, 3, 13)) << "the stored mark counts";
}

TEST_F(DailyChallengePanelTest, ShownAgainWhileOpenItKeepsOneBackKeyEntryAndHiddenItKeepsItsCells) {
    DailyChallengePanel* calendar = Calendar();
    ASSERT_NE(calendar, nullptr);
    const std::vector<std::string> open = BackKeys();
    calendar->Show(DateTime::FromParts(2021, 2, 10));
    EXPECT_EQ(BackKeys(), open);
    EXPECT_EQ(calendar->MonthTotalDay(), 28);
    Back();
    EXPECT_FALSE(calendar->Visible());
    EXPECT_EQ(DailyChallengePanel::Existing(), calendar) << "hidden, not destroyed";
    // One entry fewer after hiding shows that the second Show did not add another.
    EXPECT_EQ(BackKeys().size(), open.size() - 1);
    calendar->Show();
    EXPECT_TRUE(calendar->Visible());
    EXPECT_EQ(BackKeys(), open);
    // Show without a date leaves the February asked for above and returns to the clock's month,
    // March with 31 days.
    EXPECT_EQ(calendar->MonthTotalDay(), 31);
}

} // namespace
} // namespace corvella::testing
