// The daily win in the table's process, on a trusted clock set by the test: the day's mark
// and the month's count it writes, and what the calendar button does after a first
// completion (the crown's flight, a cup just reached) and after a later one.

#include "DialogFixture.h"

#include "dialogs/DailyChallengePanel.h"
#include "dialogs/DailyChallengeWinPanel.h"
#include "dialogs/DailyItem.h"
#include "engine/Image.h"
#include "persist/PermanentData.h"
#include "shell/AlertPanel.h"

namespace corvella::testing {
namespace {

constexpr const char* WinName = "DailyChallengeWinPanel";

// Plays a daily game to its win on a real table and then presses the buttons of the dialog that
// follows. Today is 15 March 2021, so a win of day 15 is on its own date and a win of a lower day
// is a late one.
class DailyChallengeWinPanelTest : public DialogTest {
protected:
    DailyChallengeWinPanelTest() {
        DailyChallengePanel::TrustedNow = [] { return DateTime::FromParts(2021, 3, 15, 9, 30, 0, DateTimeKind::Utc); };
        // The hook reads the member at each call, so a test may change it after construction, as
        // long as it does so before the win.
        GamePlay::TimeSyncSuccess = [this] { return trusted; };
    }
    // Both hooks are static and the second holds this fixture's address, so neither may outlive
    // it.
    ~DailyChallengeWinPanelTest() override {
        DailyChallengePanel::TrustedNow = nullptr;
        GamePlay::TimeSyncSuccess = nullptr;
    }

    // Wins the daily game of March day by putting the last king up; returns with the daily
    // win dialog open.
    void WinDay(int day) {
        // Three foundations are full and the spades stand at the queen, so the king is the only
        // card left to move and one drag ends the game.
        Position p;
        p.Columns = {"KS", "", "", "", "", "", ""};
        p.Foundations = {"AH 2H 3H 4H 5H 6H 7H 8H 9H TH JH QH KH", "AD 2D 3D 4D 5D 6D 7D 8D 9D TD JD QD KD",
                         "AC 2C 3C 4C 5C 6C 7C 8C 9C TC JC QC KC", "AS 2S 3S 4S 5S 6S 7S 8S 9S TS JS QS"};
        p.ScoreMode = Scoring::Vegas;
        OpenAt(p);
        GameData& game = Game();
        // These fields go onto the opened game before the last move, because the win reads them:
        // the day to mark, the draw mode whose statistics count it, and the time shown.
        game.DailyGame = true;
        game.DailyGameTime = DateTime::FromParts(2021, 3, day, 0, 0, 0, DateTimeKind::Utc);
        game.StartGameDrawStatus = DrawCount::One;
        // 95 seconds, which the dialog shows as 01:35.
        game.PlayTotalTime = 95;
        DragCardTo("KS", 10);
        // A fatal assertion in a helper ends only the helper, so the caller goes on even when this
        // fails.
        ASSERT_EQ(game.GameStatus, GameStatus::Win);
        Run(2.0);
        ASSERT_NE(Dialog(WinName), nullptr);
    }
    static int64_t March(int day) { return DateTime::FromParts(2021, 3, day).Ticks(); }
    // Looks up with find, since operator[] would add a 0 entry and hide the difference between an
    // unmarked day and an absent one, which is given as -1.
    static int32_t Mark(int day) {
        const auto& marks = PermanentData::Instance().DailyDataDictionary;
        const auto found = marks.find(March(day));
        return found == marks.end() ? -1 : found->second;
    }
    static int32_t MonthCount() {
        const auto& counts = PermanentData::Instance().MonthDataDictionary;
        const auto found = counts.find("20213");
        return found == counts.end() ? -1 : found->second;
    }
    // Lets a loop play several wins in one test. The scene goes first and gets a frame to finish,
    // and only then are the records behind it replaced, so the next win starts with no marks,
    // counts or statistics.
    void Reset() {
        scene->Destroy();
        Frame();
        GameData::ResetInstance();
        StatisticsData::ResetInstance();
        PermanentData::ResetInstance();
        PermanentData::Instance().Launch = 1; // a fresh record's count would offer the rating dialog
    }

    bool trusted = true;
};

TEST_F(DailyChallengeWinPanelTest, TheWinCountsAlwaysAndMarksTheDayOnlyOnTheTrustedDate) {
    struct Case {
        const char* Name;
        bool Trusted;
        int Day;
        int32_t MarkBefore; // -1: no entry
        int32_t CountBefore;
        int32_t MarkAfter; // -1: no entry
        int32_t CountAfter;
        bool Ruby, FirstCompletion;
    };
    // A win on the day's own date leaves mark 1 and a win on a later date leaves 2, even over an
    // earlier 1. The month's count grows only when the day had no mark above 0: 4 becomes 5 for
    // the unmarked day 10, but stays 4 for day 12, whose mark goes from 1 to 2. Without trusted
    // time neither is written.
    const Case cases[] = {
        {"first win on its own day", true, 15, -1, -1, 1, 1, true, true},
        {"an unmarked earlier day", true, 10, 0, 4, 2, 5, false, true},
        {"an earlier day won again", true, 10, 2, 4, 2, 4, false, false},
        {"a day first won on its date, replayed later", true, 12, 1, 4, 2, 4, false, false},
        {"today won again", true, 15, 1, 4, 1, 4, true, false},
        {"no trusted time", false, 15, -1, 3, -1, 3, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        trusted = c.Trusted;
        PermanentData& record = PermanentData::Instance();
        // A negative value means no entry at all, so the record is left without the key instead of
        // storing -1.
        if (c.MarkBefore >= 0) record.DailyDataDictionary[March(c.Day)] = c.MarkBefore;
        if (c.CountBefore >= 0) record.MonthDataDictionary["20213"] = c.CountBefore;
        WinDay(c.Day);
        auto* dialog = dynamic_cast<DailyChallengeWinPanel*>(Dialog(WinName));
        ASSERT_NE(dialog, nullptr);
        // The ordinary statistics count the win in each case, the one without trusted time
        // included.
        EXPECT_EQ(StatisticsData::Instance().OneCardWonCounts, 1);
        EXPECT_FALSE(Game().Continue);
        EXPECT_EQ(Mark(c.Day), c.MarkAfter);
        EXPECT_EQ(MonthCount(), c.CountAfter);
        EXPECT_EQ(dialog->showSuccessEffect, c.FirstCompletion);
        // The ruby goes with a win on the day's own date: it shows in the three cases of day 15,
        // even where the time is not trusted.
        EXPECT_EQ(Shown(WinName, "PanelTransform/CrownImage/RubyImage"), c.Ruby);
        EXPECT_EQ(TextOf(WinName, "PanelTransform/ThisGame/YourTimeText"), "Time: 01:35");
        Reset();
    }
}

// Follows the flight in steps after the press: at 0.3 seconds the dialog is still there, by 0.6 it
// is hidden and the crown's sound has played, and by 1.4 the crown has landed and the dialog is
// gone.
TEST_F(DailyChallengeWinPanelTest, AfterAFirstCompletionTheCrownFliesOntoTheDayAndTheDialogGoesAsItShrinks) {
    for (bool byBackKey : {false, true}) {
        SCOPED_TRACE(byBackKey ? "back key" : "calendar button");
        WinDay(15);
        audio.Played.clear();
        // The back key must do the same as the calendar button, so both go through the same
        // checks.
        if (byBackKey) Back();
        else Click(WinName, 1);
        EXPECT_TRUE(Played("button"));
        EXPECT_EQ(Game().GameStatus, GameStatus::Clear);
        EXPECT_TRUE(NewGameButtonPulses());
        DailyChallengePanel* calendar = DailyChallengePanel::Existing();
        ASSERT_NE(calendar, nullptr);
        ASSERT_NE(calendar->CrownImage, nullptr);
        EXPECT_EQ(calendar->CrownImage->Name(), "CrownImage");
        EXPECT_EQ(calendar->ReferDateTime.Month(), 3);
        EXPECT_FALSE(Shown("DailyChallengePanel", "MiddleTransform/Days/Day15/CompleteIcon1"))
            << "drawn as not completed while the crown flies";
        Run(0.3);
        EXPECT_NE(DailyChallengeWinPanel::Existing(), nullptr) << "it stays until the crown starts to fly";
        EXPECT_FALSE(Played("crown_drop"));
        Run(0.3);
        EXPECT_EQ(DailyChallengeWinPanel::Existing(), nullptr) << "hidden as the crown starts to shrink";
        EXPECT_TRUE(Played("crown_drop"));
        Run(0.8);
        EXPECT_EQ(Dialog(WinName), nullptr);
        // The calendar lets go of the crown once it has landed, and only now does the day show its
        // icon.
        EXPECT_EQ(calendar->CrownImage, nullptr);
        EXPECT_TRUE(Shown("DailyChallengePanel", "MiddleTransform/Days/Day15/CompleteIcon1")) << "the crown landed";
        EXPECT_TRUE(calendar->Visible());
        // The calendar holds the newest back-key entry, so the next back press goes to it and not
        // to the dialog that has left.
        EXPECT_EQ(BackKeys().back(), "DailyChallengePanel");
        Reset();
    }
}

TEST_F(DailyChallengeWinPanelTest, AfterALaterWinTheCalendarOpensAtOnceOnTheDaysMonth) {
    // Day 3 already counts as completed, so this win is no first completion. Won on the 15th, it
    // turns the mark from 1 to 2, and the cell shows CompleteIcon2.
    PermanentData::Instance().DailyDataDictionary[March(3)] = 1;
    WinDay(3);
    Click(WinName, 1);
    DailyChallengePanel* calendar = DailyChallengePanel::Existing();
    ASSERT_NE(calendar, nullptr);
    EXPECT_TRUE(!calendar->CrownImage || !calendar->CrownImage->IsActiveSelf()) << "no crown flies";
    Run(0.2);
    EXPECT_EQ(Dialog(WinName), nullptr);
    EXPECT_TRUE(calendar->Visible());
    EXPECT_EQ(calendar->ReferDateTime.Month(), 3);
    EXPECT_TRUE(Shown("DailyChallengePanel", "MiddleTransform/Days/Day3/CompleteIcon2"));
}

TEST_F(DailyChallengeWinPanelTest, ACalendarKeptFromAnEarlierOpeningComesInFrontForTheFlight) {
    WinDay(15);
    OpenDialog("DailyChallengePanel");
    DailyChallengePanel* calendar = DailyChallengePanel::Existing();
    ASSERT_NE(calendar, nullptr);
    // Hiding keeps the calendar's node, which leaves the button an existing calendar to reuse.
    calendar->Hide();
    Node* dialog = Dialog(WinName)->GetNode();
    dialog->SetAsLastSibling(); // as when the calendar started the game that was won
    Click(WinName, 1);
    EXPECT_EQ(DailyChallengePanel::Existing(), calendar) << "the kept one, not a second";
    EXPECT_TRUE(calendar->Visible());
    // Later siblings are drawn over earlier ones, so the calendar needs the higher index or the
    // dialog would cover the flight.
    EXPECT_GT(calendar->GetNode()->SiblingIndex(), dialog->SiblingIndex());
    ASSERT_NE(calendar->CrownImage, nullptr);
    EXPECT_TRUE(calendar->CrownImage->IsActiveSelf());
    Run(1.3);
    EXPECT_TRUE(Shown("DailyChallengePanel", "MiddleTransform/Days/Day15/CompleteIcon1"));
}

TEST_F(DailyChallengeWinPanelTest, TheTenthDayShowsTheOldCupWhileTheNewOneGrowsIn) {
    // One short of the first cup: in a month of 31 days a count of 9 earns cup 0 and a count of 10
    // earns cup 1, so this win crosses the step.
    PermanentData::Instance().MonthDataDictionary["20213"] = 9;
    WinDay(15);
    Click(WinName, 1);
    DailyChallengePanel* calendar = DailyChallengePanel::Existing();
    ASSERT_NE(calendar, nullptr);
    // The old cup is a temporary node laid over the real one, which already carries the new sprite
    // but stays inactive until the crown has landed.
    Node* old = calendar->GetNode()->FindDescendant("TempCurrentCup");
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->GetComponent<Image>()->Sprite, "DailyChallenge/cup0");
    Node* cup = calendar->GetNode()->Find("CupTransform/CurrentCup");
    ASSERT_NE(cup, nullptr);
    EXPECT_EQ(cup->GetComponent<Image>()->Sprite, "DailyChallenge/cup1");
    EXPECT_FALSE(cup->IsActiveSelf());
    // Kept to check that the growing animation ends with the cup exactly where it began.
    const Vec3 place = cup->Position;
    Run(1.3);
    EXPECT_TRUE(cup->IsActiveSelf());
    Run(0.9);
    EXPECT_EQ(calendar->GetNode()->FindDescendant("TempCurrentCup"), nullptr) << "gone after two seconds";
    Run(0.6);
    EXPECT_EQ(cup->Scale.x, 1.0f);
    EXPECT_EQ(cup->Position, place);
}

TEST_F(DailyChallengeWinPanelTest, WithoutTheTrustedTimeTheCalendarButtonExplains) {
    // Must be set before the win, which then writes no mark, and it still holds at the click,
    // which brings an alert in place of the calendar.
    trusted = false;
    WinDay(15);
    Click(WinName, 1);
    Run(0.2);
    EXPECT_EQ(Dialog(WinName), nullptr);
    EXPECT_EQ(DailyChallengePanel::Existing(), nullptr);
    AlertPanel* alert = AlertPanel::Existing();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->DescText()->Value, AlertPanelDescFallback(AlertPanelDesc::DailyNetError));
    EXPECT_EQ(Mark(15), -1);
    EXPECT_TRUE(NewGameButtonPulses());
}

TEST_F(DailyChallengeWinPanelTest, CloseAndNewGameLeaveTheCalendarClosed) {
    // Button 0 closes the dialog and button 2 starts a new game; button 1, the calendar, has its
    // own tests above.
    for (int index : {0, 2}) {
        SCOPED_TRACE(index);
        // Set on each pass because Reset replaces the record. With draw one the new game is
        // counted in OneCardPlayCounts.
        PermanentData::Instance().Draw3Card = false;
        WinDay(15);
        Click(WinName, index);
        Run(2.5);
        EXPECT_EQ(Dialog(WinName), nullptr);
        EXPECT_EQ(DailyChallengePanel::Existing(), nullptr);
        EXPECT_EQ(Game().GameStatus, index == 0 ? GameStatus::Clear : GameStatus::Playing);
        if (index == 2) {
            // The count is 1 for the new game alone, since the won position was set up directly
            // and not dealt as a play.
            EXPECT_EQ(StatisticsData::Instance().OneCardPlayCounts, 1);
        }
        Reset();
    }
}

} // namespace
} // namespace corvella::testing
