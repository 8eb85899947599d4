// The statistics record: starting values, wins, streaks and the stored form.

#include "PersistFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace corvella {
namespace {

// The start draw count and the current draw count get the same value. A test that needs them to
// differ overwrites one of them afterwards.
GameData FinishedGame(DrawCount startDraw, Scoring scoreMode, int32_t score, int32_t seconds, int32_t moves) {
    GameData game;
    game.StartGameDrawStatus = startDraw;
    game.Draw3Card = startDraw;
    game.ScoreMode = scoreMode;
    game.GameScore = score;
    game.PlayTotalTime = seconds;
    game.GameStep = moves;
    return game;
}

// Runs the StoredMembers visitor with a collecting callback, so the pairs come out in visiting
// order. Comparing names along with values makes a swapped or renamed member fail too.
std::vector<std::pair<std::string, int32_t>> Members(const StatisticsData& statistics) {
    std::vector<std::pair<std::string, int32_t>> members;
    auto collect = [&](const char* name, const int32_t& member) { members.emplace_back(name, member); };
    StatisticsData::StoredMembers(statistics, collect);
    return members;
}

class StatisticsDataTest : public PersistTest {};

TEST_F(StatisticsDataTest, FreshAndResetRecordsHoldTheStartingValues) {
    StatisticsData& statistics = StatisticsData::Instance();
    EXPECT_EQ(statistics.OneCardVegasHighScore, -52);
    EXPECT_EQ(statistics.ThreeCardsVegasHighScore, -52);
    EXPECT_EQ(statistics.OneCardPlayCounts + statistics.OneCardWonCounts + statistics.OneCardBestTime +
                  statistics.ThreeCardsStandardHighScore + statistics.ThreeCardWinStreak,
              0);
    // Creating the record and reading it stores nothing; the key is still absent before the first
    // Save.
    EXPECT_FALSE(store->Exists("StatisticsData"));

    // Both values differ from the starting ones (0 and -52), so the effect of Reset shows in
    // memory.
    statistics.OneCardWinStreak = 4;
    statistics.ThreeCardsVegasHighScore = 30;
    statistics.Save();
    statistics.Reset();
    EXPECT_EQ(statistics.OneCardWinStreak, 0);
    EXPECT_EQ(statistics.ThreeCardsVegasHighScore, -52);
    // Reset is not written until the next save.
    Restart();
    // Memory already held 0 here, so the 4 can only have come from the text written by Save.
    EXPECT_EQ(StatisticsData::Instance().OneCardWinStreak, 4);
}

TEST_F(StatisticsDataTest, EveryStatisticRoundTrips) {
    StatisticsData& statistics = StatisticsData::Instance();
    int32_t next = 1;
    // The visitor also hands out writable members. They receive 11, 22, 33 and so on, all
    // different, so two members exchanged in the stored text would be noticed.
    auto assign = [&](const char*, int32_t& member) { member = next++ * 11; };
    StatisticsData::StoredMembers(statistics, assign);
    // The copy is taken before Restart, and the record is then fetched again through Instance
    // instead of the earlier reference.
    const std::vector<std::pair<std::string, int32_t>> saved = Members(statistics);
    statistics.Save();
    Restart();
    EXPECT_EQ(Members(StatisticsData::Instance()), saved);
    EXPECT_EQ(saved.size(), 14u);
    // The fourteenth value is 14 * 11 = 154, which pins this member to the last place in the
    // visiting order.
    EXPECT_EQ(StatisticsData::Instance().ThreeCardWinStreak, 14 * 11);
}

TEST_F(StatisticsDataTest, WinsSetNewRecordsOnlyWhenBetter) {
    struct Case {
        const char* Name;
        GameData Game;
        // The score RecordWin leaves in the game. The Standard cases add 700000 divided by the
        // seconds, without the fraction: 100 s adds 7000, so 400 becomes 7400, and 150 s adds
        // 4666, so 400 becomes 5066. At 0 s nothing is added.
        int32_t FinalScore;
        // A flag needs a strictly better value: 150 s against 150 s, or -52 against -52, is no
        // record. The unknown draw count still gets its bonus in the game's score but touches no
        // record.
        NewRecordFlags Flags;
    };
    // Each case starts from a record holding draw-one bests of 150 s and 120 moves and
    // high scores of 5000 (Standard) and -52 (Vegas).
    const Case cases[] = {
        {"Standard bonus", FinishedGame(DrawCount::One, Scoring::Standard, 400, 100, 130), 7400, {true, true, false}},
        {"no bonus at 0 s", FinishedGame(DrawCount::One, Scoring::Standard, 6000, 0, 110), 6000, {true, true, true}},
        {"equal time and moves",
         FinishedGame(DrawCount::One, Scoring::Standard, 400, 150, 120),
         5066,
         {true, false, false}},
        {"Vegas, no bonus", FinishedGame(DrawCount::One, Scoring::Vegas, -40, 200, 200), -40, {true, false, false}},
        {"Vegas, equal start value",
         FinishedGame(DrawCount::One, Scoring::Vegas, -52, 200, 200),
         -52,
         {false, false, false}},
        {"no score", FinishedGame(DrawCount::One, Scoring::None, 99999, 151, 121), 99999, {false, false, false}},
        {"unknown start draw", FinishedGame(DrawCount{2}, Scoring::Standard, 400, 1, 1), 700400, {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new object per case, so a record set by one case cannot raise the bar for the next.
        StatisticsData statistics;
        statistics.OneCardBestTime = 150;
        statistics.OneCardBestStep = 120;
        statistics.OneCardStandardHighScore = 5000;
        // RecordWin changes the score of the game it is given, so it works on a copy of the
        // constant case.
        GameData game = c.Game;
        const NewRecordFlags flags = statistics.RecordWin(game, WinDialog::Daily);
        EXPECT_EQ(game.GameScore, c.FinalScore);
        EXPECT_EQ(flags.Score, c.Flags.Score);
        EXPECT_EQ(flags.Time, c.Flags.Time);
        EXPECT_EQ(flags.Moves, c.Flags.Moves);
        EXPECT_EQ(statistics.OneCardBestTime, c.Flags.Time ? game.PlayTotalTime : 150);
    }
}

TEST_F(StatisticsDataTest, FirstWinOfADrawModeSetsTimeAndMoves) {
    StatisticsData statistics;
    GameData game = FinishedGame(DrawCount::Three, Scoring::Vegas, -20, 300, 90);
    const NewRecordFlags flags = statistics.RecordWin(game, WinDialog::Ordinary);
    // 300 s and 90 moves count as records although they are not below a starting 0: a best that
    // was never set accepts the first win. The score -20 beats the starting -52.
    EXPECT_TRUE(flags.Score && flags.Time && flags.Moves);
    EXPECT_EQ(statistics.ThreeCardBestTime, 300);
    EXPECT_EQ(statistics.ThreeCardBestStep, 90);
    EXPECT_EQ(statistics.ThreeCardsVegasHighScore, -20);
    EXPECT_EQ(statistics.ThreeCardsWonCounts, 1);
    EXPECT_EQ(statistics.ThreeCardWinStreak, 1);
    EXPECT_EQ(statistics.OneCardBestTime, 0);
    EXPECT_EQ(statistics.OneCardVegasHighScore, -52);
}

TEST_F(StatisticsDataTest, OrdinaryWinFillsInAMissingStartDrawCount) {
    for (WinDialog dialog : {WinDialog::Ordinary, WinDialog::Daily}) {
        StatisticsData statistics;
        GameData game = FinishedGame(DrawCount::Unset, Scoring::Standard, 100, 50, 80);
        // The game knows its current draw count but not the one it started with.
        game.Draw3Card = DrawCount::One;
        statistics.RecordWin(game, dialog);
        const bool ordinary = dialog == WinDialog::Ordinary;
        // An ordinary win writes the current draw count into the caller's game before counting. A
        // daily win leaves it unset, and the win is then filed under draw three.
        EXPECT_EQ(game.StartGameDrawStatus, ordinary ? DrawCount::One : DrawCount::Unset);
        EXPECT_EQ(statistics.OneCardWonCounts, ordinary ? 1 : 0);
        EXPECT_EQ(statistics.ThreeCardsWonCounts, ordinary ? 0 : 1) << "Unset counts as draw three";
        // 50 s gives a bonus of 700000 / 50 = 14000, so the draw-one high score becomes 14100.
        EXPECT_EQ(statistics.OneCardStandardHighScore, ordinary ? 100 + 14000 : 0);
    }
}

TEST_F(StatisticsDataTest, StreaksFollowTheStartDrawCount) {
    StatisticsData& statistics = StatisticsData::Instance();
    GameData& game = GameData::Instance();
    // A game set up as draw one and switched to draw three before it is won.
    game.Draw3Card = DrawCount::One;
    game.StartGameDrawStatus = DrawCount::One;
    statistics.AddPlayCount();
    game.Draw3Card = DrawCount::Three;
    // The start value is already set to One, so the switch to three does not move the win to the
    // other set of counters.
    statistics.RecordWin(game, WinDialog::Ordinary);
    EXPECT_EQ(statistics.OneCardPlayCounts, 1);
    EXPECT_EQ(statistics.OneCardWonCounts, 1);
    EXPECT_EQ(statistics.ThreeCardsPlayCounts, 0);

    GameData drawThree = FinishedGame(DrawCount::Three, Scoring::Standard, 0, 100, 100);
    for (int i = 0; i < 3; ++i) {
        statistics.AddPlayCount(drawThree);
        // A fresh copy for each win, because the bonus is added to the score in place and would
        // otherwise pile up over the rounds.
        GameData finished = drawThree;
        statistics.RecordWin(finished, WinDialog::Ordinary);
    }
    EXPECT_EQ(statistics.ThreeCardWinStreak, 3);
    EXPECT_EQ(statistics.ThreeCardsPlayCounts, 3);
    statistics.BreakWinStreak(drawThree);
    EXPECT_EQ(statistics.ThreeCardWinStreak, 0);
    // The 1 comes from the draw-one win above; breaking the draw-three streak must leave it alone.
    EXPECT_EQ(statistics.OneCardWinStreak, 1);
    // This game now draws three but started as draw one, so it is the draw-one streak that ends.
    statistics.BreakWinStreak(game);
    EXPECT_EQ(statistics.OneCardWinStreak, 0);
}

} // namespace
} // namespace corvella
