/*
 * Plays draws and redeals by tapping the stock's place, calls undo directly, and checks the piles,
 * the undo record, the remaining passes and the reset button. One tap position serves both
 * actions: it draws while the stock has cards and reaches the reset button once the stock is
 * empty. Many tests run frames between taps, because cards in flight, the redeal's mask and the
 * delayed hiding of the button all depend on elapsed time.
 */
#include "TableFixture.h"

namespace corvella::testing {
namespace {

using StockTableTest = TableTest;

// Columns whose cards can never move: the lost-game check finds nothing in them.
Position Stuck(const std::string& stock, DrawCount draw) {
    Position p;
    p.Stock = stock;
    p.Draw = draw;
    // Each two needs a three of the other colour or its Ace on a foundation, and the Kings beneath
    // are face down, so the stock text alone decides whether a useful move exists.
    p.Columns = {"#KS 2D", "#KH 2S", "", "", "", "", ""};
    return p;
}

// The stock text lists the bottom card first, so 9C 8C 7C 6C gives up 6C, 7C and 8C in turn and 8C
// ends on top of the waste. The third field of the record is the number actually taken: 3, 2 or 1.
TEST_F(StockTableTest, DrawThreeTakesWhatIsLeft) {
    struct Case {
        const char* Stock;
        const char* Waste;
        const char* Record;
    } cases[] = {
        {"9C 8C 7C 6C", "6C 7C 8C", "-2_-1_3_False_False"},
        {"8C 7C", "7C 8C", "-2_-1_2_False_False"},
        {"7C", "7C", "-2_-1_1_False_False"},
    };
    for (const Case& c : cases) {
        GameData::ResetInstance();
        OpenAt(Stuck(c.Stock, DrawCount::Three));
        TapStock();
        EXPECT_EQ(Waste(), c.Waste) << c.Stock;
        EXPECT_EQ(UndoText(), c.Record) << c.Stock;
        EXPECT_EQ(Game().GameStep, 1);
        scene->Destroy();
        Frame();
    }
}

TEST_F(StockTableTest, DrawnCardsFanOutWithTheLastTakenOnTop) {
    OpenAt(Stuck("5C 4C 3C 2C AC", DrawCount::Three));
    TapStock();
    Run(0.3);
    ASSERT_EQ(Waste(), "AC 2C 3C");
    const float x = table->openCardPos.x;
    const float s = table->OpenCardIntervalX;
    EXPECT_FLOAT_EQ(table->OpenCardsList[0]->CurrentPosition().x, x - s);
    EXPECT_FLOAT_EQ(table->OpenCardsList[1]->CurrentPosition().x, x);
    EXPECT_FLOAT_EQ(table->OpenCardsList[2]->CurrentPosition().x, x + s);
    EXPECT_TRUE(Played("flingcard1"));
}

TEST_F(StockTableTest, ARedealDealsTheNextPassInTheSameOrder) {
    OpenAt(Stuck("9C 8C 7C", DrawCount::One));
    for (int i = 0; i < 3; ++i) {
        TapStock();
        Run(0.25); // a card in flight covers the stock
    }
    ASSERT_EQ(Waste(), "7C 8C 9C");
    TapStock(); // the reset button lies under the empty stock
    // The waste is turned over as a whole: 9C, its top card, becomes the bottom of the stock, so
    // 7C is drawn first again.
    EXPECT_EQ(Stock(), "9C 8C 7C");
    EXPECT_EQ(Waste(), "");
    EXPECT_EQ(table->UserActionList.back().ToString(), "0_0_0_False_True");
    EXPECT_TRUE(table->MaskForCheck->IsActiveSelf());
    Run(0.35);
    EXPECT_FALSE(table->MaskForCheck->IsActiveSelf());
    TapStock();
    EXPECT_EQ(Waste(), "7C");
}

TEST_F(StockTableTest, VegasDrawThreeAllowsTwoRedealsAndUndoGivesOneBack) {
    Position p = Stuck("9C", DrawCount::Three);
    p.ScoreMode = Scoring::Vegas;
    OpenAt(p);
    ASSERT_EQ(Game().FlipCard, 3);
    auto pass = [&] {
        TapStock(); // draw the only card
        Run(0.3);
        TapStock(); // redeal
    };
    pass();
    EXPECT_EQ(Game().FlipCard, 2);
    // This wait is longer than the half second after which the last redeal hides the button, so it
    // shows that the first redeal schedules no hiding.
    Run(0.6);
    EXPECT_TRUE(table->BtnResetBackCards->IsActiveSelf());
    pass();
    EXPECT_EQ(Game().FlipCard, 1);
    // The last pass hides the reset button half a second later.
    Run(0.4);
    EXPECT_TRUE(table->BtnResetBackCards->IsActiveSelf());
    Run(0.2);
    EXPECT_FALSE(table->BtnResetBackCards->IsActiveSelf());
    EXPECT_TRUE(table->VegasSpriteGo->IsActiveSelf());
    EXPECT_EQ(Game().GameScore, -52);

    table->OnUndoRelease();
    EXPECT_EQ(Game().FlipCard, 2);
    EXPECT_TRUE(table->BtnResetBackCards->IsActiveSelf());
    EXPECT_FALSE(table->VegasSpriteGo->IsActiveSelf());
}

TEST_F(StockTableTest, AnUndoRightAfterTheLastRedealKeepsTheButton) {
    Position p = Stuck("9C", DrawCount::Three);
    p.ScoreMode = Scoring::Vegas;
    OpenAt(p);
    for (int i = 0; i < 2; ++i) {
        TapStock();
        Run(0.3);
        TapStock();
        Run(0.3);
    }
    ASSERT_EQ(Game().FlipCard, 1);
    Run(0.1);
    table->OnUndoRelease(); // within the half second before the button goes
    // About 0.9 seconds have now passed since the redeal, 0.4 before the undo and 0.5 after it, so
    // a hiding still pending would have taken effect.
    Run(0.5);
    EXPECT_EQ(Game().FlipCard, 2);
    EXPECT_TRUE(table->BtnResetBackCards->IsActiveSelf());
}

TEST_F(StockTableTest, TheDrawThatEmptiesTheStockChecksForALostGame) {
    {
        LogCapture log;
        OpenAt(Stuck("9C", DrawCount::One));
        TapStock();
        EXPECT_TRUE(log.Contains("lost"));
    }
    scene->Destroy();
    Frame();
    GameData::ResetInstance();
    {
        LogCapture log;
        OpenAt(Stuck("AD", DrawCount::One)); // the Ace can go up
        TapStock();
        EXPECT_FALSE(log.Contains("lost"));
    }
}

TEST_F(StockTableTest, RedealIsIgnoredWhileTheStockHoldsCards) {
    OpenAt(Stuck("9C 8C", DrawCount::One));
    TapStock();
    // Called directly, because a tap at this place would meet the remaining stock card and draw
    // it.
    table->OnResetCardRelease();
    EXPECT_EQ(Stock(), "9C");
    EXPECT_EQ(table->UserActionList.size(), 1u);
}

} // namespace
} // namespace corvella::testing
