#include "solver/SolutionReplay.h"

#include "SolverTestSupport.h"

#include <gtest/gtest.h>

namespace corvella {

using testing::Layout;

namespace {
std::vector<SolutionStep> Steps(const std::string& text) { return *SolutionFromString(text); }
} // namespace

TEST(SolutionReplayTest, StepsHaveATextForm) {
    std::vector<SolutionStep> steps = Steps("D R -1:7:1 3:5:2 9:0:1");
    ASSERT_EQ(steps.size(), 5u);
    EXPECT_EQ(steps[0], SolutionStep::MakeDraw());
    EXPECT_EQ(steps[1], SolutionStep::MakeRedeal());
    EXPECT_EQ(steps[3], SolutionStep::MakeMove(3, 5, 2));
    EXPECT_EQ(SolutionToString(steps), "D R -1:7:1 3:5:2 9:0:1");
    for (const char* bad : {"X", "1:2", "1:2:0", "-2:3:1", "3:11:1", "1:2:3:4"})
        EXPECT_FALSE(SolutionFromString(bad)) << bad;
}

// Each case: a position, a draw count, steps; the checker refuses step `failed` (or accepts all).
TEST(SolutionReplayTest, RefusesWhatTheGameRefuses) {
    TableLayout queenOverJack = Layout({10, 13, 12, 12}, {{"KC KS JH", "QH"}, {}, {"", "KH"}});
    TableLayout runs = Layout({0, 0, 0, 0}, {{"", "8S 7H 6C"}, {"", "9D"}, {"", "9H"}, {"", "AS"}, {"2S", "3D"}},
                              "4C 5C 6S 7S 8C 9C", "AH");
    // The checker only looks at the piles a step touches, so `runs` need not hold every card.
    struct Case {
        const char* Name;
        const TableLayout* Table;
        int Draw;
        const char* Steps;
        int Failed;
    };
    const Case cases[] = {
        {"a queen may not go to an empty column", &queenOverJack, 1, "0:1:1", 0},
        {"a king may", &queenOverJack, 1, "2:1:1", -1},
        {"a run moves onto a fitting card", &runs, 1, "0:1:3", -1},
        {"the run's base decides", &runs, 1, "0:2:2", 0},
        {"the base may go on either red nine", &runs, 1, "0:2:3", -1},
        {"more cards than the column holds face up", &runs, 1, "4:1:2", 0},
        {"an Ace starts a foundation", &runs, 1, "3:7:1 -1:8:1", -1},
        {"nothing else starts one", &runs, 1, "4:7:1", 0},
        {"one card at a time to a foundation", &runs, 1, "0:7:2", 0},
        {"only the waste's top card leaves it", &runs, 1, "D -1:7:2", 1},
        {"a foundation card may come back down", &queenOverJack, 1, "9:2:1", -1},
        {"onto a fitting card only", &queenOverJack, 1, "8:2:1", 0},
        {"no redeal while the stock holds cards", &runs, 1, "R", 0},
        {"no draw from an empty stock", &runs, 3, "D D D", 2},
        {"a move onto its own pile", &runs, 1, "1:1:1", 0},
    };
    for (const Case& c : cases) {
        ReplayResult result = ReplaySolution(*c.Table, c.Draw, Steps(c.Steps));
        EXPECT_EQ(result.FailedStep, c.Failed) << c.Name << ": " << result.Error;
    }
}

TEST(SolutionReplayTest, DrawThreeTakesWhatIsLeftAndRedealKeepsTheOrder) {
    // Stock in drawing order KS QS JS TS 9S; spades up to eight.
    TableLayout layout = Layout({13, 13, 8, 13}, {}, "KS QS JS TS 9S");
    // First draw shows JS, the second takes the last two and shows 9S.
    EXPECT_TRUE(ReplaySolution(layout, 3, Steps("D D -1:9:1 -1:9:1 -1:9:1 -1:9:1 -1:9:1")).Won);
    EXPECT_EQ(ReplaySolution(layout, 3, Steps("D -1:9:1")).FailedStep, 1); // JS does not fit yet
    // Draw one: after a pass and a redeal, the first draw is the old waste's bottom card.
    TableLayout waste = Layout({13, 13, 8, 13}, {}, "", "9S TS JS QS KS");
    EXPECT_TRUE(ReplaySolution(waste, 1, Steps("R D -1:9:1 D -1:9:1 D -1:9:1 D -1:9:1 D -1:9:1")).Won);
    ReplayResult short1 = ReplaySolution(waste, 1, Steps("R D -1:9:1"));
    EXPECT_EQ(short1.FailedStep, -1);
    EXPECT_FALSE(short1.Won);
}

TEST(SolutionReplayTest, TurnsTheNewTopCardOfAColumnFaceUp) {
    // 7S under 8S: once 8S leaves for the nine of hearts, 7S can be picked up.
    TableLayout layout = Layout({9, 13, 6, 9}, {{"7S", "8S"}, {"", "TC"}});
    EXPECT_EQ(ReplaySolution(layout, 1, Steps("0:1:1")).FailedStep, 0); // no red nine on the table
    ReplayResult result = ReplaySolution(layout, 1, Steps("7:1:1 0:1:1 0:9:1 1:9:1"));
    EXPECT_EQ(result.FailedStep, -1) << result.Error;
}

} // namespace corvella
