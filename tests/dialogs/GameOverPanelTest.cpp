/*
 * Loses a game on the real table and checks what each way out of the game-over dialog does to the
 * table, the win streaks and the play counts. Lose sets up a position without moves and asks for a
 * hint, which opens the dialog; each test then presses close, replay or new game. The tests loop
 * over several cases, so Reopen must tear the table down and reset the game and statistics after
 * each one.
 */
#include "DialogFixture.h"

namespace corvella::testing {
namespace {

// A lost game: the hint finds no move and the table opens the game-over dialog. The deal
// record is the fixed deal.
class GameOverPanelTest : public DialogTest {
protected:
    // The five of diamonds covers a face-down king and the stock holds only the five of spades, so
    // nothing can move. The two streaks get different values, 4 and 5, so that a test can tell
    // which one was broken.
    void Lose(DrawCount draw = DrawCount::One) {
        Game().CardRecordList = FixedDeal();
        Position p;
        p.Stock = "5S";
        p.Columns = {"#KC 5D", "", "", "", "", "", ""};
        p.Draw = draw;
        OpenAt(p);
        Game().StartGameDrawStatus = draw;
        StatisticsData::Instance().OneCardWinStreak = 4;
        StatisticsData::Instance().ThreeCardWinStreak = 5;
        audio.Played.clear();
        table->Hint();
        ASSERT_TRUE(FramesUntilOpen("GameOverPanel"));
        Run(0.5);
        EXPECT_TRUE(Played("lost"));
    }
    // Destroys the scene and runs a frame before the singletons are reset, so the old table is
    // gone when the next pass opens a new one. The settings in PermanentData stay as they are.
    void Reopen() {
        scene->Destroy();
        Frame();
        GameData::ResetInstance();
        StatisticsData::ResetInstance();
    }
};

TEST_F(GameOverPanelTest, CloseLeavesTheLostTableAndTheStreak) {
    for (bool byBackKey : {false, true}) {
        Lose();
        if (byBackKey) Back();
        else Click("GameOverPanel", 0);
        EXPECT_EQ(Dialog("GameOverPanel"), nullptr);
        // The lost position is left untouched and the game still counts as being played, so the
        // streak is not broken by closing.
        EXPECT_EQ(Column(0), "#KC 5D");
        EXPECT_EQ(Game().GameStatus, GameStatus::Playing);
        EXPECT_EQ(StatisticsData::Instance().OneCardWinStreak, 4);
        EXPECT_EQ(BackKeys(), std::vector<std::string>{"NewGamePage"});
        Reopen();
    }
}

TEST_F(GameOverPanelTest, ReplayDealsTheSameDealBreaksTheStreakOfItsModeAndCountsAPlay) {
    for (DrawCount draw : {DrawCount::One, DrawCount::Three}) {
        SCOPED_TRACE(CardsPerDraw(draw));
        Lose(draw);
        Click("GameOverPanel", 1);
        Run(1.5);
        EXPECT_EQ(Game().CardRecordList, FixedDeal());
        EXPECT_EQ(Game().GameStatus, GameStatus::Playing);
        // The fixed deal puts entry 51 (the ace of clubs) face up on column 0 and entry 23 on
        // top of the stock.
        EXPECT_EQ(Column(0), "AC");
        // Entry 23 has the number 13 - 23 / 4 = 8 and the suit 23 % 4 = 3, the same suit as entry
        // 51, so it is the eight of clubs.
        EXPECT_EQ(Names({table->WashedCardsList.back()}), CardName(FixedDeal()[23].Number, FixedDeal()[23].CardSuit));
        const StatisticsData& statistics = StatisticsData::Instance();
        EXPECT_EQ(statistics.OneCardWinStreak, draw == DrawCount::One ? 0 : 4);
        EXPECT_EQ(statistics.ThreeCardWinStreak, draw == DrawCount::Three ? 0 : 5);
        // The streak follows the draw mode the lost game started with, but the new play is counted
        // under the current setting, so a draw-three game replayed here adds to the draw-one
        // count.
        EXPECT_EQ(statistics.OneCardPlayCounts, 1) << "the settings' draw one";
        Reopen();
    }
}

TEST_F(GameOverPanelTest, NewGameIsAWinnableDealAfterADailyOrWinnableDealElseARandomOne) {
    struct Case {
        const char* Name;
        bool WinDeal, DailyGame;
    };
    for (const Case c : {Case{"random", false, false}, Case{"winnable", true, false}, Case{"daily", false, true}}) {
        SCOPED_TRACE(c.Name);
        Lose();
        Game().WinDeal = c.WinDeal;
        Game().DailyGame = c.DailyGame;
        Click("GameOverPanel", 2);
        Run(2.5);
        EXPECT_EQ(Game().GameStatus, GameStatus::Playing);
        // A daily game also leads to a winnable deal, but the new game is no longer a daily one.
        EXPECT_EQ(Game().WinDeal, c.WinDeal || c.DailyGame);
        EXPECT_FALSE(Game().DailyGame);
        EXPECT_NE(Game().CardRecordList, FixedDeal());
        // A fresh deal puts 1 + 2 + ... + 7 = 28 cards on the columns, which leaves 24 of the 52
        // in the stock.
        EXPECT_EQ(table->WashedCardsList.size(), 24u);
        EXPECT_EQ(StatisticsData::Instance().OneCardWinStreak, 0);
        EXPECT_EQ(StatisticsData::Instance().OneCardPlayCounts, 1);
        Reopen();
    }
}

} // namespace
} // namespace corvella::testing
