/*
 * Wins real games by dropping the last king and checks what the win dialog shows, records and
 * starts next. One helper lays a table that is a single move from the end, sets the counters so
 * that they come out at chosen figures, and returns with the dialog open. The tests then read the
 * dialog's texts and the statistics, or press one of its buttons and look at the table left
 * behind. Tests that play several games throw away the scene and reset the shared game data after
 * each round.
 */
#include "DialogFixture.h"

namespace corvella::testing {
namespace {

class WinPanelTest : public DialogTest {
protected:
    // Wins a game by dropping the last king on its foundation; the counters are set so that
    // they read score, seconds and moves once the king is up. Returns when the win dialog is open.
    void WinWith(Scoring scoreMode, DrawCount draw, int score, int seconds, int moves) {
        Position p;
        p.Columns = {"KS", "", "", "", "", "", ""};
        // Every suit is complete but the spades, which lack only the king standing in the first
        // column, so one move wins the game.
        p.Foundations = {"AH 2H 3H 4H 5H 6H 7H 8H 9H TH JH QH KH", "AD 2D 3D 4D 5D 6D 7D 8D 9D TD JD QD KD",
                         "AC 2C 3C 4C 5C 6C 7C 8C 9C TC JC QC KC", "AS 2S 3S 4S 5S 6S 7S 8S 9S TS JS QS"};
        p.Draw = draw;
        p.ScoreMode = scoreMode;
        OpenAt(p);
        GameData& game = Game();
        game.StartGameDrawStatus = draw;
        // The drop itself scores 10 under Standard and 5 under Vegas, so that much is taken off
        // beforehand: 500 starts as 490, and -12 under Vegas starts as -17.
        game.GameScore = score - (scoreMode == Scoring::Standard ? 10 : scoreMode == Scoring::Vegas ? 5 : 0);
        game.PlayTotalTime = seconds;
        // The drop counts as a move, so the counter starts one short.
        game.GameStep = moves - 1;
        // Pile 10 is the fourth foundation, the one with the spades.
        DragCardTo("KS", 10);
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_EQ(game.GameStatus, GameStatus::Win);
        Run(2.0);
        ASSERT_NE(Dialog("WinPanel"), nullptr);
    }
    static std::string Figure(const char* path) { return TextOf("WinPanel", std::string("PanelTransform/") + path); }
};

TEST_F(WinPanelTest, RecordsTheWinOnceAndShowsItBesideTheRecords) {
    struct Case {
        const char* Name;
        Scoring ScoreMode;
        DrawCount Draw;
        int Score, Seconds, Moves;
        StatisticsData Before;
        std::string YourScore, BestScore; // BestScore "" when not shown
        std::string BestTime, BestMoves;
        bool Stamp;
    };
    // Holds no records: a best time of 0 means none yet, so a first win of 140 seconds is a record
    // even though 140 is more than 0.
    StatisticsData fresh;
    StatisticsData equal = fresh;
    equal.OneCardStandardHighScore = 5500;
    equal.OneCardBestTime = 140;
    equal.OneCardBestStep = 90;
    StatisticsData better = fresh;
    // Differs from the score of the case that uses it, so a win without scoring that wrote a score
    // record would be noticed.
    better.OneCardStandardHighScore = 1234;
    better.OneCardBestTime = 100;
    better.OneCardBestStep = 60;
    // Standard adds a time bonus of 700000 divided by the seconds, rounded down: 140 seconds give
    // 5000, so 500 becomes 5500; 301 seconds give 2325, so 1500 becomes 3825. Equalling a record
    // earns no stamp. Vegas has no bonus, yet -12 beats the empty record of -52.
    const Case cases[] = {
        {"first Standard win, 140 s", Scoring::Standard, DrawCount::One, 500, 140, 90, fresh, "Score: 5500",
         "Score: 5500", "Time: 00:02:20", "Moves: 90", true},
        {"Standard, 301 s", Scoring::Standard, DrawCount::One, 1500, 301, 120, fresh, "Score: 3825", "Score: 3825",
         "Time: 00:05:01", "Moves: 120", true},
        {"equal to every record", Scoring::Standard, DrawCount::One, 500, 140, 90, equal, "Score: 5500", "Score: 5500",
         "Time: 00:02:20", "Moves: 90", false},
        {"no scoring", Scoring::None, DrawCount::One, 0, 200, 80, better, "Score: 0", "", "Time: 00:01:40", "Moves: 60",
         false},
        {"Vegas draw three, no bonus", Scoring::Vegas, DrawCount::Three, -12, 100, 70, fresh, "Score: -12",
         "Score: -12", "Time: 00:01:40", "Moves: 70", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        StatisticsData& statistics = StatisticsData::Instance();
        statistics = c.Before;
        // A streak of 2 in the mode being played, so the win has to make it exactly 3.
        if (c.Draw == DrawCount::One) statistics.OneCardWinStreak = 2;
        else statistics.ThreeCardWinStreak = 2;
        WinWith(c.ScoreMode, c.Draw, c.Score, c.Seconds, c.Moves);
        Run(1.1); // the stamp has landed

        EXPECT_EQ(Figure("ThisGame/YourScoreText"), c.YourScore);
        EXPECT_EQ(Figure("ThisGame/YourTimeText"),
                  "Time: " + GameHelper::CaculateTime(static_cast<float>(c.Seconds), true));
        EXPECT_EQ(Figure("ThisGame/YourMoveText"), "Moves: " + std::to_string(c.Moves));
        EXPECT_EQ(Shown("WinPanel", "PanelTransform/Best/BestScoreText"), !c.BestScore.empty());
        if (!c.BestScore.empty()) {
            EXPECT_EQ(Figure("Best/BestScoreText"), c.BestScore);
        }
        EXPECT_EQ(Figure("Best/BestTimeText"), c.BestTime);
        EXPECT_EQ(Figure("Best/BestStepText"), c.BestMoves);
        EXPECT_EQ(Shown("WinPanel", "PanelTransform/RecordImage"), c.Stamp);
        if (c.Stamp) {
            EXPECT_EQ(Dialog("WinPanel")->GetNode()->Find("PanelTransform/RecordImage")->Scale, (Vec3{1, 1, 1}));
        }

        const bool one = c.Draw == DrawCount::One;
        EXPECT_EQ(one ? statistics.OneCardWonCounts : statistics.ThreeCardsWonCounts, 1);
        EXPECT_EQ(one ? statistics.OneCardWinStreak : statistics.ThreeCardWinStreak, 3);
        // The other draw count's wins must stay untouched.
        EXPECT_EQ(one ? statistics.ThreeCardsWonCounts : statistics.OneCardWonCounts, 0);
        if (c.ScoreMode == Scoring::None) {
            EXPECT_EQ(statistics.OneCardStandardHighScore, c.Before.OneCardStandardHighScore);
            EXPECT_EQ(statistics.OneCardVegasHighScore, c.Before.OneCardVegasHighScore);
        }
        // Showing it again records nothing more.
        Dialog("WinPanel")->Show();
        EXPECT_EQ(one ? statistics.OneCardWonCounts : statistics.ThreeCardsWonCounts, 1);
        // The bonus must not be added twice either: the first case would then read 10500 in place
        // of 5500.
        EXPECT_EQ(Figure("ThisGame/YourScoreText"), c.YourScore);

        scene->Destroy();
        Frame();
        GameData::ResetInstance();
        StatisticsData::ResetInstance();
    }
}

TEST_F(WinPanelTest, TheStampDropsHalfASecondAfterTheDialogOpens) {
    Position p;
    p.Columns = {"KS", "", "", "", "", "", ""};
    p.Foundations = {"AH 2H 3H 4H 5H 6H 7H 8H 9H TH JH QH KH", "AD 2D 3D 4D 5D 6D 7D 8D 9D TD JD QD KD",
                     "AC 2C 3C 4C 5C 6C 7C 8C 9C TC JC QC KC", "AS 2S 3S 4S 5S 6S 7S 8S 9S TS JS QS"};
    OpenAt(p);
    Game().StartGameDrawStatus = DrawCount::One;
    // Any time is a record while none is stored, so this win earns the stamp.
    Game().PlayTotalTime = 90;
    DragCardTo("KS", 10);
    Run(1.5);
    // Steps on to the very frame in which the dialog opens, so the times below are counted from
    // there.
    ASSERT_TRUE(FramesUntilOpen("WinPanel"));
    Node* stamp = Dialog("WinPanel")->GetNode()->Find("PanelTransform/RecordImage");
    EXPECT_FALSE(stamp->IsActiveSelf());
    EXPECT_EQ(stamp->Scale, (Vec3{5, 5, 5}));
    // Just past the half second: the stamp is visible but still shrinking from five times its
    // size.
    Run(0.55);
    EXPECT_TRUE(stamp->IsActiveSelf());
    EXPECT_GT(stamp->Scale.x, 1.0f);
    // A little over one second in all since the opening, by which time the stamp has landed at its
    // normal size.
    Run(0.5);
    EXPECT_EQ(stamp->Scale, (Vec3{1, 1, 1}));
}

TEST_F(WinPanelTest, CloseClearsTheTableAndInvitesANewGame) {
    for (bool byBackKey : {false, true}) {
        SCOPED_TRACE(byBackKey ? "back key" : "close button");
        WinWith(Scoring::Standard, DrawCount::One, 500, 140, 90);
        // The win has sounds of its own, so the list is emptied before the button is pressed.
        audio.Played.clear();
        if (byBackKey) Back();
        else Click("WinPanel", 0);
        EXPECT_TRUE(Played("button"));
        EXPECT_EQ(Dialog("WinPanel"), nullptr);
        EXPECT_EQ(Game().GameStatus, GameStatus::Clear);
        // The spades held all thirteen cards after the win, so an empty pile shows that the table
        // was really cleared.
        EXPECT_TRUE(Foundation(3).empty());
        EXPECT_TRUE(NewGameButtonPulses());
        EXPECT_EQ(BackKeys(), std::vector<std::string>{"NewGamePage"});
        scene->Destroy();
        Frame();
        GameData::ResetInstance();
    }
}

TEST_F(WinPanelTest, NewGameFollowsTheSettingsOrDealsAnotherWinnableDeal) {
    for (bool winnable : {false, true}) {
        SCOPED_TRACE(winnable ? "after a winnable deal" : "after a random deal");
        // The game won below is draw one, so a new game with draw three can only have taken its
        // count from the settings.
        PermanentData::Instance().Draw3Card = true;
        PermanentData::Instance().ScoreMode = Scoring::Standard;
        // A known deal is recorded beforehand, so that dealing the same cards again would be
        // noticed at the end.
        Game().CardRecordList = FixedDeal();
        Game().WinDeal = winnable;
        WinWith(Scoring::Standard, DrawCount::One, 500, 140, 90);
        Click("WinPanel", 1);
        Run(2.5);
        EXPECT_EQ(Game().GameStatus, GameStatus::Playing);
        EXPECT_EQ(Game().WinDeal, winnable);
        EXPECT_EQ(Game().Draw3Card, DrawCount::Three);
        EXPECT_EQ(Game().StartGameDrawStatus, DrawCount::Three);
        EXPECT_EQ(Game().GameScore, 0);
        EXPECT_NE(Game().CardRecordList, FixedDeal());
        EXPECT_EQ(StatisticsData::Instance().ThreeCardsPlayCounts, 1) << "one play, by whichever path dealt it";
        EXPECT_FALSE(NewGameButtonPulses());
        scene->Destroy();
        Frame();
        GameData::ResetInstance();
        StatisticsData::ResetInstance();
    }
}

TEST_F(WinPanelTest, AWinnableDealRefusedUnderVegasLeavesTheEmptyTableInvitingANewGame) {
    Game().WinDeal = true;
    WinWith(Scoring::Standard, DrawCount::One, 500, 140, 90);
    // Changed only after the win: the finished game is a Standard one, and just the new deal meets
    // the Vegas setting.
    PermanentData::Instance().ScoreMode = Scoring::Vegas;
    Click("WinPanel", 1);
    EXPECT_NE(AlertPanel::Existing(), nullptr);
    // The old game is cleared away even though the new deal is refused, so the player is left with
    // an empty table and not with the finished one.
    EXPECT_EQ(Game().GameStatus, GameStatus::Clear);
    EXPECT_TRUE(NewGameButtonPulses());
}

} // namespace
} // namespace corvella::testing
