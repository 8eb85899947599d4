/*
 * Checks which moves the hint search finds on a laid-out table and how they are then shown. The
 * search tests call HintOperate directly and compare HintInfoList, written out as text, with the
 * expected list. The later tests go through the hint button or Hint() and follow the display over
 * time: ghost cards, the glow on the stock, or the lost game when the list is empty. Tests that
 * loop over cases reset GameData before opening a table and destroy the scene afterwards.
 */
#include "TableFixture.h"

namespace corvella::testing {
namespace {

using HintTableTest = TableTest;

// Writes each move as from->to, with L when IsLastCard is set. Columns are 0 to 6, foundations 7
// to 10 and the waste -1; -2->-3 is the hint to draw from the stock. So "0->7L" sends column 0's
// card to the first foundation.
std::string Hints(const GamePlay& table) {
    std::string text;
    for (const UserShowHintInfo& hint : table.HintInfoList) {
        if (!text.empty()) text += ' ';
        text += std::to_string(hint.FromColumn) + "->" + std::to_string(hint.ToColumn) + (hint.IsLastCard ? "L" : "");
    }
    return text;
}

// In the first case the foundation moves come first (0->7L, 6->8L), then the move between columns
// (1->2), then the waste's King to the empty column (-1->3L).
TEST_F(HintTableTest, TheSearchListsMovesInItsFixedOrder) {
    struct Case {
        const char* Name;
        std::array<std::string, 7> Columns;
        const char* Waste;
        const char* Expected;
    } cases[] = {
        {"all kinds", {"AS", "#2C 9H", "TC", "", "QS", "QD", "#3C 4D"}, "KD", "0->7L 6->8L 1->2 -1->3L"},
        {"a run on a face-up card is no help", {"", "", "#KC 7D 6S", "", "", "7H", ""}, "", ""},
        {"a run on a face-down card is", {"", "", "#KC 6S", "", "", "7H", ""}, "", "2->5"},
        {"a King over face-down cards", {"5D", "#2C KH", "", "", "", "", ""}, "", "1->2 1->3 1->4 1->5 1->6"},
        {"a King at the bottom stays", {"5D", "KH", "", "", "", "", ""}, "", ""},
        {"the waste to a foundation and on", {"5C", "", "", "", "", "", ""}, "4D", "-1->8L -1->0L"},
    };
    for (const Case& c : cases) {
        GameData::ResetInstance();
        Position p;
        p.Columns = c.Columns;
        p.Waste = c.Waste;
        // Diamonds stand at 3 in every case, so a 4D can go up but the 5D in the King cases can't
        // and adds no hint.
        p.Foundations = {"", "AD 2D 3D", "", ""};
        OpenAt(p);
        // Cleared first, so a true value afterwards can only come from this search.
        table->haveCanMoveCards = false;
        table->HintOperate(true);
        const std::string expected = c.Expected;
        EXPECT_EQ(Hints(*table), expected) << c.Name;
        EXPECT_EQ(table->haveCanMoveCards, !expected.empty()) << c.Name;
        scene->Destroy();
        Frame();
    }
}

// Cards are drawn from the end of the list: the first draw takes 4, 3 and 2 and shows 2, the
// second takes 1 and 0 and shows 0. An Ace at 1, 3 or 4 stays covered and gives no hint.
TEST_F(HintTableTest, InDrawThreeOnlyTheCardsThatWouldShowCount) {
    // Five stock cards: draws of three show indices 2 and then 0.
    for (int index = 0; index < 5; ++index) {
        GameData::ResetInstance();
        std::vector<std::string> stock = {"5S", "6S", "7S", "8S", "9S"};
        stock[static_cast<size_t>(index)] = "AH";
        Position p;
        p.Draw = DrawCount::Three;
        p.Columns = {"#KC 5D", "", "", "", "", "", ""};
        for (const std::string& card : stock) p.Stock += card + " ";
        OpenAt(p);
        table->haveCanMoveCards = false;
        table->HintOperate(true);
        EXPECT_EQ(Hints(*table), index == 0 || index == 2 ? "-2->-3" : "") << "AH at " << index;
        scene->Destroy();
        Frame();
    }
}

// The Ace lies under the 6S, so it can be reached only by turning the waste back. Standard scoring
// allows that and the stock hint appears; the single Vegas pass doesn't.
TEST_F(HintTableTest, WithoutARedealTheWasteIsNoCandidate) {
    for (Scoring mode : {Scoring::Standard, Scoring::Vegas}) {
        GameData::ResetInstance();
        Position p;
        p.ScoreMode = mode; // Vegas draw one: a single pass
        p.Stock = "5S";
        p.Waste = "AH 6S";
        p.Columns = {"#KC 5D", "", "", "", "", "", ""};
        OpenAt(p);
        table->haveCanMoveCards = false;
        table->HintOperate(true);
        EXPECT_EQ(Hints(*table), mode == Scoring::Standard ? "-2->-3" : "") << StoredNumber(mode);
        scene->Destroy();
        Frame();
    }
}

TEST_F(HintTableTest, HintsShowOneAfterAnotherAndATouchEndsThem) {
    Position p;
    p.Stock = "9D";
    p.Columns = {"AS", "AD", "AC", "", "", "", ""};
    OpenAt(p);
    TapNode("Bottom/BtnHint");
    // All three Aces name foundation 7: hints move nothing, so it is still the first empty one for
    // each.
    ASSERT_EQ(Hints(*table), "0->7L 1->7L 2->7L");
    EXPECT_TRUE(Played("hint"));
    auto ghosts = [&] {
        std::string names;
        for (size_t i = 0; i < table->CheckCardsTransform->ChildCount(); ++i) {
            Node* ghost = table->CheckCardsTransform->Child(i);
            // A destroyed ghost can still be among the children, so it is left out.
            if (!ghost->IsDestroyed()) names += ghost->Name() + " ";
        }
        return names;
    };
    EXPECT_EQ(ghosts(), "HintAS ");
    Run(1.25);
    EXPECT_EQ(ghosts(), "HintAD ");
    Run(1.2);
    EXPECT_EQ(ghosts(), "HintAC ");
    EXPECT_TRUE(table->showHint);
    // A press anywhere ends the display at once.
    Pointer(PointerPhase::Down, LayoutPixels({0, -250}));
    Frame();
    EXPECT_FALSE(table->showHint);
    EXPECT_EQ(ghosts(), "");
    EXPECT_TRUE(table->HintText->Value.empty());
    Pointer(PointerPhase::Up, LayoutPixels({0, -250}));
    Frame();
    EXPECT_EQ(Column(0), "AS"); // hints move nothing
}

TEST_F(HintTableTest, TheStockHintMakesTheResetButtonGlow) {
    Position p;
    p.Stock = "AH 5S";
    p.Columns = {"#KC 5D", "", "", "", "", "", ""};
    OpenAt(p);
    table->Hint();
    Frame();
    Run(0.5);
    EXPECT_NEAR(table->BtnResetBackEffect->Tint.a, 1.0f, 0.05f);
    // The glow is full after 0.5 s and gone a second later.
    Run(1.0);
    EXPECT_NEAR(table->BtnResetBackEffect->Tint.a, 0.0f, 0.05f);
}

// Neither the 5S nor the 5D has a place to go, so the list is empty. The panel is asked for, but
// the status stays Playing.
TEST_F(HintTableTest, AHintWithNoMoveDeclaresTheGameLost) {
    LogCapture log;
    Position p;
    p.Stock = "5S";
    p.Columns = {"#KC 5D", "", "", "", "", "", ""};
    OpenAt(p);
    table->Hint();
    EXPECT_FALSE(table->showHint);
    EXPECT_TRUE(log.Contains("lost"));
    EXPECT_TRUE(log.Contains("GameOverPanel"));
    EXPECT_EQ(Game().GameStatus, GameStatus::Playing);
}

} // namespace
} // namespace corvella::testing
