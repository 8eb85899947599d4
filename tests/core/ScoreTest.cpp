/*
 * Checks score, step count and play clock by playing small laid-out tables with drags, taps and
 * table actions. The table tests fill a Position, open it, act, then compare the game record and,
 * in places, the text on the table. Time passes only as the tests run frames, so frame length is
 * part of the input. The last test needs no table and checks duration text alone.
 */
#include "TableFixture.h"

#include "core/GameHelper.h"

namespace corvella::testing {
namespace {

using ScoreTableTest = TableTest;

// Every scored move, made by a drag and then undone, in each scoring mode.
TEST_F(ScoreTableTest, EveryScoredMoveAndItsUndo) {
    // The two 8D drags between columns differ in what they leave behind: taken off the face-down
    // KC it turns that card up and earns 5 in Standard, taken off the face-up QD it earns nothing.
    struct Case {
        const char* Name;
        const char* Waste;
        std::array<const char*, 2> Columns;
        const char* Foundation0;
        const char* Card;
        // Drop target: 0 and 1 are the first two columns, 7 the first foundation.
        int Pile;
        int Standard; // change in Standard scoring; the undo takes it back exactly
        int Vegas;
    } cases[] = {
        {"waste to column", "8D", {"9C", ""}, "", "8D", 0, 5, 0},
        {"waste to foundation", "AH", {"9C", ""}, "", "AH", 7, 10, 5},
        {"column to foundation", "", {"9C 2H", ""}, "AH", "2H", 7, 10, 5},
        {"foundation to column", "", {"3C", ""}, "AH 2H", "2H", 0, -10, -5},
        {"column to column", "", {"#KC 8D", "9C"}, "", "8D", 1, 5, 0}, // the turned card
        {"run between columns", "", {"QD 8D", "9C"}, "", "8D", 1, 0, 0},
    };
    for (Scoring mode : {Scoring::None, Scoring::Standard, Scoring::Vegas}) {
        for (const Case& c : cases) {
            GameData::ResetInstance();
            Position p;
            p.Stock = "5S";
            p.Waste = c.Waste;
            p.Columns = {c.Columns[0], c.Columns[1], "", "", "", "", "#KS QH"};
            p.Foundations = {c.Foundation0, "", "", ""};
            p.ScoreMode = mode;
            OpenAt(p);
            // Vegas does not open at zero, so the move is measured from here: an ace sent up goes
            // from -52 to -47, and its undo must land on -52 again.
            const int start = Game().GameScore;
            const int expected = mode == Scoring::None ? 0 : mode == Scoring::Standard ? c.Standard : c.Vegas;
            DragCardTo(c.Card, c.Pile);
            ASSERT_EQ(table->UserActionList.size(), 1u) << c.Name << " mode " << StoredNumber(mode);
            EXPECT_EQ(Game().GameScore - start, expected) << c.Name << " mode " << StoredNumber(mode);
            EXPECT_EQ(table->ScoreText->Value, std::to_string(Game().GameScore));
            Run(0.3);
            TapNode("Bottom/BtnUndo");
            EXPECT_EQ(Game().GameScore, start) << c.Name << " undone, mode " << StoredNumber(mode);
            // An undo adds a step instead of taking one back.
            EXPECT_EQ(Game().GameStep, 2) << c.Name;
            scene->Destroy();
            Frame();
        }
    }
}

TEST_F(ScoreTableTest, DrawsAndRedealsScoreNothing) {
    Position p;
    p.Stock = "5S";
    p.Columns = {"KD", "", "", "", "", "", ""};
    OpenAt(p);
    TapStock();
    Run(0.3);
    TapStock();
    EXPECT_EQ(Game().GameScore, 0);
    // The first tap draws 5S and empties the stock, the second turns the waste back; both count as
    // steps.
    EXPECT_EQ(Game().GameStep, 2);
}

TEST_F(ScoreTableTest, VegasStartsAtMinusFiftyTwo) {
    Position p;
    p.Stock = "5S";
    p.ScoreMode = Scoring::Vegas;
    p.Columns = {"AH", "AD", "AS", "AC", "", "", ""};
    OpenAt(p);
    EXPECT_EQ(table->ScoreText->Value, "-52");
    table->OnDoubleClickAction();
    Run(1.0);
    // Four aces go up at 5 each: -52 + 20.
    EXPECT_EQ(Game().GameScore, -32);
}

TEST_F(ScoreTableTest, TheClockWaitsForThePlayerAndCountsASecondPerFrameAtMost) {
    Position p;
    p.Stock = "5S 6S";
    p.Columns = {"KD", "", "", "", "", "", ""};
    OpenAt(p);
    Run(2.0);
    EXPECT_EQ(Game().PlayTotalTime, 0);
    TapStock(); // the first action starts the clock
    // A long frame counts one second but keeps the rest: 2.5 gives 1 with 1.5 left over, so the
    // two half-second frames reach 2 and then 3.
    Frame(2.5);
    EXPECT_EQ(Game().PlayTotalTime, 1);
    Frame(0.5);
    EXPECT_EQ(Game().PlayTotalTime, 2);
    Frame(0.5);
    EXPECT_EQ(Game().PlayTotalTime, 3);
    EXPECT_EQ(table->TimeText->Value, "00:00:03");
}

TEST(GameHelperTest, DurationTexts) {
    struct Case {
        float Seconds;
        bool ShowHour;
        const char* Text;
    } cases[] = {
        {0, true, "00:00:00"}, {59, true, "00:00:59"},    {3600, true, "01:00:00"}, {360000, true, "100:00:00"},
        {754, false, "12:34"}, {3725, false, "01:02:05"}, {59.9f, false, "00:59"},
    };
    // Hours appear once there are any, even when not asked for (3725 is 1 h, 2 min, 5 s), and
    // fractions are cut, not rounded.
    for (const Case& c : cases) EXPECT_EQ(GameHelper::CaculateTime(c.Seconds, c.ShowHour), c.Text) << c.Seconds;
}

} // namespace
} // namespace corvella::testing
