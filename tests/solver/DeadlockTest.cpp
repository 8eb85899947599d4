#include "solver/Deadlock.h"

#include "SolverTestSupport.h"

#include <gtest/gtest.h>

namespace corvella {

using testing::Layout;

// Small positions, each with the cards that could block one another: foundations at hearts
// and spades ten, diamonds and clubs one below the top where a King is on the table.
TEST(DeadlockTest, FindsTheSetsOfCardsThatCanNeverMove) {
    struct Case {
        const char* Name;
        TableLayout Table;
        bool Deadlocked;
    };
    const Case cases[] = {
        {"each queen lies on both its parents, and its jack lies under the other queen",
         Layout({10, 12, 10, 12}, {{"KS KC JS", "QH"}, {"KH KD JH", "QS"}}), true},
        {"a parent in the open frees one queen, and its jack then frees the other",
         Layout({10, 12, 10, 12}, {{"KS KC JS", "QH"}, {"KH JH", "QS"}}, "KD"), false},
        {"the queen lies on its own jack and both its parents",
         Layout({10, 13, 12, 12}, {{"KC KS JH", "QH"}, {}, {"", "KH"}}), true},
        {"the same with a parent on its foundation, which can come down to take it",
         Layout({10, 13, 13, 12}, {{"KC JH", "QH"}, {}, {"", "KH"}}), false},
        {"Kings alone never block: an empty column can take any of them",
         Layout({12, 12, 12, 12}, {{"KH KD", "KS"}, {"", "KC"}}), false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.Table.Problem().empty()) << c.Name << ": " << c.Table.Problem();
        EXPECT_EQ(klondike::Deadlocked(klondike::Position::FromLayout(c.Table)), c.Deadlocked) << c.Name;
    }
}

} // namespace corvella
