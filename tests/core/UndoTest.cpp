/*
 * Draws and redeals are played on small set positions and then taken back, through OnUndoRelease
 * or the button itself. The checks compare the action list, the step count and the stock and waste
 * written as text. Run moves the table's time on between presses, because an undo too soon after
 * the last is refused and cards need time to land.
 */
#include "TableFixture.h"

namespace corvella::testing {
namespace {

using UndoTableTest = TableTest;

// The stock text runs from bottom to top, so "9C 8C 7C" deals 7C first. The king alone on column 0
// leaves the other six columns empty.
Position WithStock(const std::string& stock, DrawCount draw) {
    Position p;
    p.Stock = stock;
    p.Draw = draw;
    p.Columns = {"KD", "", "", "", "", "", ""};
    return p;
}

TEST_F(UndoTableTest, PressesWithinTheGuardTakeBackOneMove) {
    OpenAt(WithStock("9C 8C 7C", DrawCount::One));
    for (int i = 0; i < 2; ++i) {
        TapStock();
        Run(0.25);
    }
    ASSERT_EQ(table->UserActionList.size(), 2u);
    table->OnUndoRelease();
    Run(0.1);
    table->OnUndoRelease(); // 0.1 s later: refused
    EXPECT_EQ(table->UserActionList.size(), 1u);
    // Two draws and one undo make three: an undo adds a step instead of taking one off, and the
    // refused press adds none.
    EXPECT_EQ(Game().GameStep, 3);
    // With the 0.1 s before it, this makes 0.25 s since the accepted undo, which is past the
    // guard.
    Run(0.15);
    table->OnUndoRelease();
    EXPECT_TRUE(table->UserActionList.empty());
    EXPECT_EQ(Game().GameStep, 4);
    EXPECT_FALSE(table->BtnUndo->Interactable);
    EXPECT_EQ(table->UndoText->Tint, table->BtnUndo->DisabledColor);
    table->OnUndoRelease(); // nothing left
    EXPECT_EQ(Game().GameStep, 4);
}

TEST_F(UndoTableTest, UndoingADrawOfThreeRestoresTheStockOrder) {
    OpenAt(WithStock("6C 5C 4C 3C 2C AC", DrawCount::Three));
    TapStock();
    ASSERT_EQ(Waste(), "AC 2C 3C");
    Run(0.3);
    TapNode("Bottom/BtnUndo");
    EXPECT_EQ(Stock(), "6C 5C 4C 3C 2C AC");
    EXPECT_EQ(Waste(), "");
    Run(0.3);
    // Checked after the flight, when the turn to the back is finished too. The same three cards
    // coming up again then shows that the order survived.
    for (const CardElement* card : table->WashedCardsList) EXPECT_TRUE(card->IsBack());
    TapStock();
    EXPECT_EQ(Waste(), "AC 2C 3C");
}

TEST_F(UndoTableTest, UndoingARedealRebuildsTheWaste) {
    OpenAt(WithStock("9C 8C 7C", DrawCount::One));
    for (int i = 0; i < 3; ++i) {
        TapStock();
        Run(0.25);
    }
    // The three taps before have emptied the stock, so this one turns the waste back into it.
    TapStock(); // redeal
    Run(0.4);
    table->OnUndoRelease();
    EXPECT_EQ(Waste(), "7C 8C 9C");
    EXPECT_EQ(Stock(), "");
    Run(0.3);
    EXPECT_FLOAT_EQ(table->OpenCardsList.back()->CurrentPosition().x, table->openCardPos.x + table->OpenCardIntervalX);
    for (const CardElement* card : table->OpenCardsList) EXPECT_FALSE(card->IsBack());
}

TEST_F(UndoTableTest, ADrawRightAfterAnUndoFindsTheCardFaceDownInTheStock) {
    // The undone card is still flying back to the stock when the next draw takes it.
    OpenAt(WithStock("9C 8C", DrawCount::One));
    TapStock();
    Run(0.3);
    table->OnUndoRelease();
    // A single frame keeps the card in flight. The draw is then called on the card directly.
    Frame();
    table->OnCardBackPressedAction(*table->WashedCardsList.back());
    Run(0.5);
    ASSERT_EQ(Waste(), "8C");
    EXPECT_FALSE(table->OpenCardsList.back()->IsBack());
    EXPECT_EQ(table->OpenCardsList.back()->GetNode()->Parent(), table->OpenCardsTransform);
}

TEST_F(UndoTableTest, UndoIsRefusedOutsidePlay) {
    OpenAt(WithStock("9C", DrawCount::One));
    // Leaves one action to take back, so the list staying at one comes from the status and not
    // from an empty list.
    TapStock();
    Game().GameStatus = GameStatus::Clear;
    Run(0.3);
    table->OnUndoRelease();
    EXPECT_EQ(table->UserActionList.size(), 1u);
}

} // namespace
} // namespace corvella::testing
