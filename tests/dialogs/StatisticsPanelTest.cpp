/*
 * Checks the statistics dialog, which shows one column of figures for each draw count, and the
 * reset that a second dialog has to confirm. The tests write figures straight into the shared
 * StatisticsData record, open the dialog and compare the column texts. Where a game is in
 * progress, its draw count decides which column leaves it out. The record is a singleton that
 * outlives a scene, so the test that runs several cases resets it after each one.
 */
#include "DialogFixture.h"

#include "dialogs/ResetDataPanel.h"

namespace corvella::testing {
namespace {

using StatisticsPanelTest = DialogTest;

// The eight rows of one column, top to bottom.
std::vector<std::string> ColumnTexts(const std::string& column) {
    // A text's path is the row's name followed by the column's, so both columns come back in the
    // same order: index 0 holds the games, 1 the wins and 3 the best time.
    std::vector<std::string> texts;
    for (const char* row :
         {"Games", "Wins", "Losses", "BestTime", "BestMoves", "StandardScore", "VegasScore", "WinStreak"})
        texts.push_back(TextOf("StatisticsPanel", std::string("PanelTransform/Rows/") + row + "/" + column));
    return texts;
}

using Texts = std::vector<std::string>;

TEST_F(StatisticsPanelTest, ColumnsCountTheGameInProgressOfTheirModeAsNotLost) {
    struct Case {
        const char* Name;
        // The stored counts as written into the record. They include the game in progress, which
        // the dialog then takes off.
        int OnePlayed, OneWon, ThreePlayed, ThreeWon;
        DrawCount InProgress; // of the game being played, Unset for none
        Texts Draw1, Draw3;
    };
    // With 8 draw-one games, 1 won and a ninth not started, 1/8 is 12.5 and shows as 13%. If one
    // of the 8 is still being played, 7 games are shown, 1/7 gives 14% and 6 are lost, while the
    // other column stays whole. The games never fall below the wins: 3 played and 3 won with one
    // in progress still shows 3. No games means no percentage.
    const Case cases[] = {
        {"fresh record",
         0,
         0,
         0,
         0,
         DrawCount::Unset,
         {"0", "0", "0", "00:00", "0", "0", "-52", "0"},
         {"0", "0", "0", "00:00", "0", "0", "-52", "0"}},
        {"one in eight, rate 12.5 rounds up",
         8,
         1,
         0,
         0,
         DrawCount::Unset,
         {"8", "1 (13%)", "7", "00:00", "0", "0", "-52", "0"},
         {"0", "0", "0", "00:00", "0", "0", "-52", "0"}},
        {"the same with a draw-one game on",
         8,
         1,
         5,
         2,
         DrawCount::One,
         {"7", "1 (14%)", "6", "00:00", "0", "0", "-52", "0"},
         {"5", "2 (40%)", "3", "00:00", "0", "0", "-52", "0"}},
        {"all won with a draw-three game on",
         0,
         0,
         3,
         3,
         DrawCount::Three,
         {"0", "0", "0", "00:00", "0", "0", "-52", "0"},
         {"3", "3 (100%)", "0", "00:00", "0", "0", "-52", "0"}},
        {"more wins than plays",
         2,
         5,
         0,
         0,
         DrawCount::Unset,
         {"5", "5 (100%)", "0", "00:00", "0", "0", "-52", "0"},
         {"0", "0", "0", "00:00", "0", "0", "-52", "0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.InProgress != DrawCount::Unset) {
            Position p;
            p.Stock = "5S";
            p.Columns = {"#KC 5D", "", "", "", "", "", ""};
            p.Draw = c.InProgress;
            OpenAt(p);
            // Set to the same count as the laid position, so the game counts as one started in
            // this mode.
            Game().StartGameDrawStatus = c.InProgress;
        } else {
            PermanentData::Instance().FirstPlayGame = true;
            Open();
        }
        StatisticsData& record = StatisticsData::Instance();
        // Written after the table is up, so that nothing done while opening it can alter the
        // figures.
        record.OneCardPlayCounts = c.OnePlayed;
        record.OneCardWonCounts = c.OneWon;
        record.ThreeCardsPlayCounts = c.ThreePlayed;
        record.ThreeCardsWonCounts = c.ThreeWon;

        TapNode("Bottom/BtnStatic");
        Run(0.5);
        ASSERT_NE(Dialog("StatisticsPanel"), nullptr);
        EXPECT_EQ(ColumnTexts("Draw1"), c.Draw1);
        EXPECT_EQ(ColumnTexts("Draw3"), c.Draw3);
        // The record itself is mended and not just the text: 2 plays with 5 wins are stored as 5
        // plays.
        EXPECT_EQ(record.OneCardPlayCounts, std::max(c.OnePlayed, c.OneWon)) << "a damaged count is corrected";

        Back();
        EXPECT_EQ(Dialog("StatisticsPanel"), nullptr);
        EXPECT_EQ(BackKeys(), std::vector<std::string>{"NewGamePage"});
        scene->Destroy();
        Frame();
        // All cases share one fixture, so the scene goes first and then the data; otherwise the
        // next case would begin with this one's game and counts.
        GameData::ResetInstance();
        StatisticsData::ResetInstance();
    }
}

TEST_F(StatisticsPanelTest, RecordsShowAsTheyAreWithTimesInMinutes) {
    PermanentData::Instance().FirstPlayGame = true;
    Open();
    StatisticsData& record = StatisticsData::Instance();
    record.OneCardBestTime = 754;
    record.OneCardBestStep = 97;
    record.OneCardStandardHighScore = 6120;
    record.OneCardVegasHighScore = -12;
    record.OneCardWinStreak = 4;
    record.ThreeCardBestTime = 3725;
    OpenDialog("StatisticsPanel");
    const Texts draw1 = ColumnTexts("Draw1");
    // The first three rows are counts and are skipped. 754 seconds are 12 minutes and 34 seconds,
    // and a negative Vegas score is shown as it is.
    EXPECT_EQ(Texts(draw1.begin() + 3, draw1.end()), (Texts{"12:34", "97", "6120", "-12", "4"}));
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds; the hours appear only once there are any.
    EXPECT_EQ(ColumnTexts("Draw3")[3], "01:02:05");
}

TEST_F(StatisticsPanelTest, OnlyAConfirmedResetErasesAndTheColumnsFollowAtOnce) {
    PermanentData::Instance().FirstPlayGame = true;
    Open();
    StatisticsData& record = StatisticsData::Instance();
    record.OneCardPlayCounts = 8;
    record.OneCardWonCounts = 1;
    OpenDialog("StatisticsPanel");

    // Cancel, then the back key: nothing changes.
    for (bool byBackKey : {false, true}) {
        Click("StatisticsPanel", 1);
        Run(0.5);
        ASSERT_NE(Dialog("ResetDataPanel"), nullptr);
        EXPECT_EQ(BackKeys(), (std::vector<std::string>{"NewGamePage", "StatisticsPanel", "ResetDataPanel"}));
        if (byBackKey) Back();
        else Click("ResetDataPanel", 0);
        EXPECT_EQ(Dialog("ResetDataPanel"), nullptr);
        EXPECT_NE(Dialog("StatisticsPanel"), nullptr) << "the back key closes only the top dialog";
        EXPECT_EQ(record.OneCardPlayCounts, 8);
        EXPECT_EQ(ColumnTexts("Draw1")[0], "8");
    }

    Click("StatisticsPanel", 1);
    Run(0.5);
    // Forgets the sounds of the clicks so far, so the one checked next belongs to the
    // confirmation.
    audio.Played.clear();
    Click("ResetDataPanel", 1);
    EXPECT_TRUE(Played("button"));
    EXPECT_EQ(Dialog("ResetDataPanel"), nullptr);
    // Read through the reference taken before the reset, so the reset has to overwrite the record
    // in place and not put another object there.
    EXPECT_EQ(record.OneCardPlayCounts, 0);
    // The empty Vegas record is -52, where a game starts, and not 0, which would already be a
    // result worth keeping.
    EXPECT_EQ(record.OneCardVegasHighScore, -52);
    EXPECT_EQ(ColumnTexts("Draw1")[0], "0");
    EXPECT_EQ(ColumnTexts("Draw1")[1], "0");
    EXPECT_EQ(BackKeys(), (std::vector<std::string>{"NewGamePage", "StatisticsPanel"}));
    EXPECT_FALSE(prefs->Exists(StatisticsData::StoreKey)) << "the reset is stored with the next save of everything";
}

TEST_F(StatisticsPanelTest, AResetConfirmedAfterTheStatisticsClosedTouchesNoDeadPanel) {
    PermanentData::Instance().FirstPlayGame = true;
    Open();
    StatisticsData::Instance().OneCardPlayCounts = 3;
    OpenDialog("StatisticsPanel");
    Click("StatisticsPanel", 1);
    Run(0.5);
    // Hidden directly, because the back key would close the confirmation on top first. The frame
    // after it lets the closing take effect before the reset is confirmed.
    Dialog("StatisticsPanel")->Hide();
    Frame();
    Click("ResetDataPanel", 1);
    EXPECT_EQ(StatisticsData::Instance().OneCardPlayCounts, 0);
}

} // namespace
} // namespace corvella::testing
