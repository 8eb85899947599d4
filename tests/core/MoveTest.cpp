/*
 * Plays moves by dragging, tapping and undoing, and checks the piles, undo record, sounds, score
 * and step count they leave. A test opens a position, sends the input at a card's pixels and reads
 * the piles back as text. Some results are there as soon as the card is released; positions need a
 * Run for the slide to end. Sounds pile up in audio.Played, so loops that check them clear the
 * list between cases. Columns are piles 0 to 6 and foundations 7 to 10.
 */
#include "TableFixture.h"

namespace corvella::testing {
namespace {

using MoveTableTest = TableTest;

// Pixels that move a dragged card by (dx, dy) layout units at the test screen's scale 1.
Vec2 By(Vec2 from, float dx, float dy) { return {from.x + dx, from.y - dy}; }

TEST_F(MoveTableTest, ARunDroppedOnAColumnMovesWhole) {
    Position p;
    p.Stock = "9D";
    p.Columns = {"#KS 7H 6S 5H", "8C", "", "", "", "", ""};
    OpenAt(p);
    DragCardTo("7H", 1);
    EXPECT_EQ(Column(1), "8C 7H 6S 5H");
    EXPECT_EQ(Column(0), "KS");
    // The record reads source, target, number of cards, and whether the move turned a face-down
    // card: three cards went from 0 to 1 and the KS was turned.
    EXPECT_EQ(UndoText(), "0_1_3_True_False");
    EXPECT_TRUE(Played("put"));
    EXPECT_EQ(Game().GameStep, 1);
}

TEST_F(MoveTableTest, ARunDroppedOnAFoundationGivesOnlyItsTopCard) {
    Position p;
    p.Stock = "9D";
    p.Columns = {"#9H 3D 2C", "", "", "", "", "", ""};
    p.Foundations = {"AC", "", "", ""};
    OpenAt(p);
    // The drag lifts both the 3D and the 2C, but a foundation takes one card at a time. The 2C
    // goes up on the AC and the 3D returns to its column. The 9H is still covered, so it stays
    // face down and the record says False.
    DragCardTo("3D", 7);
    EXPECT_EQ(Foundation(0), "AC 2C");
    EXPECT_EQ(Column(0), "#9H 3D");
    EXPECT_EQ(UndoText(), "0_7_1_False_False");
}

// The King takes his Queen along and the 2C beneath is turned. The Queen's run must come back
// whole, with the 2C still face down.
TEST_F(MoveTableTest, OnlyAKingOpensAnEmptyColumn) {
    struct Case {
        const char* Column0;
        const char* Card;
        const char* After0;
        const char* After1;
    } cases[] = {
        {"#2C KH QS", "KH", "2C", "KH QS"},
        {"#2C QH JS", "QH", "#2C QH JS", ""},
    };
    for (const Case& c : cases) {
        GameData::ResetInstance();
        Position p;
        p.Stock = "9D";
        p.Columns = {c.Column0, "", "", "", "", "", "5C"};
        OpenAt(p);
        DragCardTo(c.Card, 1);
        // Gives a refused run time to slide back before the columns are read.
        Run(0.3);
        EXPECT_EQ(Column(0), c.After0) << c.Card;
        EXPECT_EQ(Column(1), c.After1) << c.Card;
        scene->Destroy();
        Frame();
    }
}

TEST_F(MoveTableTest, DropTargetThresholdsInPortrait) {
    // 8D from column 0 (x -300, y 360) toward 9C on column 3 (x 0).
    struct Case {
        float Dx, Dy;
        // The card starts 300 left of column 3, so moving 240 leaves it 60 short and 360 takes it
        // 60 past; both land, and one unit more on either side fails. From y 360, a rise of 35
        // still finds the column. At 36 only foundations are searched, and none takes an 8D.
        bool Lands;
    } cases[] = {
        {240, 0, true},                                     // 60 units beside the column
        {239, 0, false},                                    // 61
        {360, 0, true},   {361, 0, false}, {300, 35, true}, // level with the slot row plus 35: still the columns
        {300, 36, false},                                   // above it only foundations count
    };
    for (const Case& c : cases) {
        GameData::ResetInstance();
        Position p;
        p.Stock = "9D";
        p.Columns = {"8D", "", "", "9C", "", "", ""};
        OpenAt(p);
        Vec2 from = CardPixels("8D");
        DragBetween(from, By(from, c.Dx, c.Dy));
        Run(0.3);
        EXPECT_EQ(Column(3), c.Lands ? "9C 8D" : "9C") << c.Dx << "," << c.Dy;
        EXPECT_EQ(Played("noplace"), !c.Lands) << c.Dx << "," << c.Dy;
        // Without this, a "noplace" from one case would count as the next case's sound.
        audio.Played.clear();
        scene->Destroy();
        Frame();
    }
}

TEST_F(MoveTableTest, DropTargetThresholdsInLandscape) {
    // At 16:9 the foundation strip closes up from y 550 to clear the bottom bar (its top at
    // y 70, so the last slot's centre at 140).
    constexpr float Step = (550 - 140) / 3.0f;
    struct Case {
        const char* Card;
        float Dx, Dy;
        const char* Column3;
        // Column 0 starts at x -300 and y 530, so -280 reaches the strip at -580 and +20 is level
        // with foundation 7. One step lower is foundation 8. A drop of 470 ends at y 60, 80 below
        // the last slot at 140; 471 is one too far.
        int Foundation; // which foundation gets the Ace, -1 none
    } cases[] = {
        {"8D", 220, 0, "9C 8D", -1},          // 80 units beside column 3
        {"8D", 219, 0, "9C", -1},             // 81
        {"AH", -280, 20 - Step, "9C", 1},     // onto foundation 8
        {"AH", -280, 21 - Step / 2, "9C", 0}, // just above midway between 7 and 8: the nearer
        {"AH", -280, -470, "9C", 3},          // 80 below foundation 10
        {"AH", -280, -471, "9C", -1},
    };
    for (const Case& c : cases) {
        GameData::ResetInstance();
        Position p;
        p.Stock = "9D";
        p.Columns = {c.Card, "", "", "9C", "", "", ""};
        OpenAt(p);
        // Opened in portrait and then turned, so the drops are also tested against slots that have
        // moved.
        Resize(1280, 720);
        Run(0.2);
        ASSERT_TRUE(table->IsLandscape());
        Vec2 from = CardPixels(c.Card);
        DragBetween(from, By(from, c.Dx, c.Dy));
        Run(0.3);
        EXPECT_EQ(Column(3), c.Column3) << c.Card << " " << c.Dx << "," << c.Dy;
        for (int f = 0; f < 4; ++f)
            EXPECT_EQ(Foundation(f), f == c.Foundation ? "AH" : "")
                << c.Card << " " << c.Dx << "," << c.Dy << " f" << f;
        scene->Destroy();
        Frame();
        // The next case opens in portrait again, so both the screen and the remembered orientation
        // are put back.
        Resize(720, 1280);
        ForgetTableOrientation();
    }
}

// An Ace takes the first empty foundation, which is the second one once AH holds the first. The 5H
// could go on the 6C but prefers its foundation; the 5D doesn't match the hearts and takes the
// column.
TEST_F(MoveTableTest, ATapSendsACardToTheBestPlace) {
    struct Case {
        const char* Waste;
        const char* Foundation0;
        const char* Column0;
        int ExpectedFoundation; // -1: the card goes to column 0
    } cases[] = {
        {"AS", "", "", 0},
        {"AS", "AH", "", 1},
        {"5H", "AH 2H 3H 4H", "6C", 0}, // a foundation beats a column
        {"5D", "AH 2H 3H 4H", "6C", -1},
    };
    for (const Case& c : cases) {
        GameData::ResetInstance();
        Position p;
        p.Stock = "9D";
        p.Waste = c.Waste;
        p.Foundations = {c.Foundation0, "", "", ""};
        p.Columns = {c.Column0, "", "", "", "", "", "#KC QH"};
        OpenAt(p);
        TapCard(c.Waste);
        Run(0.3);
        if (c.ExpectedFoundation < 0) {
            EXPECT_EQ(Column(0), std::string(c.Column0) + " " + c.Waste) << c.Waste;
            EXPECT_TRUE(Played("flingcard1"));
        } else {
            std::string pile = Foundation(c.ExpectedFoundation);
            // Card names are two characters long, so the last two are the pile's top card.
            EXPECT_EQ(pile.substr(pile.size() - 2), c.Waste) << c.Waste;
            // The note follows the number of cards sent up in this game and not the rank, so even
            // a 5H starts at piano1.
            EXPECT_TRUE(Played("piano1"));
        }
        EXPECT_EQ(Waste(), "");
        audio.Played.clear();
        scene->Destroy();
        Frame();
    }
}

TEST_F(MoveTableTest, ATapWithNowhereToGoShakesAndMovesNothing) {
    Position p;
    p.Stock = "9D";
    p.Columns = {"#KC 7H", "", "", "", "", "", "QS"};
    OpenAt(p);
    TapCard("7H");
    EXPECT_TRUE(Played("noplace"));
    // Read before any more time passes, while the shake is still running.
    EXPECT_TRUE(table->DealCardTotalList[0].back()->IsShaking());
    Run(0.3);
    EXPECT_EQ(Column(0), "#KC 7H");
    EXPECT_TRUE(table->UserActionList.empty());
    EXPECT_EQ(Game().GameStep, 0);
}

TEST_F(MoveTableTest, ExposingAFaceDownCardTurnsItAndUndoTurnsItBack) {
    Position p;
    p.Stock = "9D";
    p.Columns = {"#KS #3C 8D", "9C", "", "", "", "", ""};
    OpenAt(p);
    DragCardTo("8D", 1);
    EXPECT_EQ(Column(0), "#KS 3C");
    EXPECT_EQ(UndoText(), "0_1_1_True_False");
    // Turning the 3C earns the 5 points, and undoing the move takes them away again. The step
    // count isn't wound back: the undo is a step of its own, which makes 2.
    EXPECT_EQ(Game().GameScore, 5);
    Run(0.3);
    TapNode("Bottom/BtnUndo");
    EXPECT_EQ(Column(0), "#KS #3C 8D");
    EXPECT_EQ(Column(1), "9C");
    EXPECT_EQ(Game().GameScore, 0);
    EXPECT_EQ(Game().GameStep, 2);
    Run(0.3);
    // Back on the face-down card, one face-down step below it.
    const auto& column = table->DealCardTotalList[0];
    EXPECT_FLOAT_EQ(column[2]->CurrentPosition().y, column[1]->CurrentPosition().y - table->DealCardBackIntervalY);
}

TEST_F(MoveTableTest, UndoingAKingMovedToAnEmptyColumnPutsItBackOnItsFaceDownCards) {
    Position p;
    p.Stock = "9D";
    p.Columns = {"#2C #3C KH", "", "", "", "", "", "5S"};
    OpenAt(p);
    DragCardTo("KH", 1);
    ASSERT_EQ(Column(1), "KH");
    Run(0.3);
    table->OnUndoRelease();
    Run(0.3);
    EXPECT_EQ(Column(0), "#2C #3C KH");
    const auto& column = table->DealCardTotalList[0];
    // The 3C was turned up when the King left. Undo must turn it down again for the King to rest
    // one face-down step, 10 units, below it.
    EXPECT_FLOAT_EQ(column[2]->CurrentPosition().y, column[1]->CurrentPosition().y - 10);
}

TEST_F(MoveTableTest, TheFoundationNoteRisesAndWrapsAfterTen) {
    Position p;
    p.Stock = "9D";
    // The Ace is on top and the Jack at the bottom, so each tap frees the next heart that fits.
    p.Waste = "JH TH 9H 8H 7H 6H 5H 4H 3H 2H AH";
    OpenAt(p);
    for (int i = 0; i < 11; ++i) {
        TapCard(CardName(i + 1, CardSuit::Heart));
        Run(0.3);
    }
    ASSERT_EQ(Foundation(0), "AH 2H 3H 4H 5H 6H 7H 8H 9H TH JH");
    std::vector<std::string> notes;
    for (const std::string& clip : audio.Played)
        if (clip.rfind("piano", 0) == 0) notes.push_back(clip);
    ASSERT_EQ(notes.size(), 11u);
    EXPECT_EQ(notes[9], "piano10");
    // The eleventh card starts the scale again instead of asking for an eleventh note.
    EXPECT_EQ(notes[10], "piano1");
}

TEST_F(MoveTableTest, PressesOutsidePlayAreIgnored) {
    // Builds the 52 cards in suit order; their order doesn't matter here. No time is run
    // afterwards, so the game is still in Start.
    OpenWithDeal([] {
        std::vector<CardRecord> deal;
        for (int suit = 0; suit < 4; ++suit)
            for (int number = 1; number <= 13; ++number) deal.push_back({number, static_cast<CardSuit>(suit)});
        return deal;
    }());
    ASSERT_EQ(Game().GameStatus, GameStatus::Start);
    // The handler is called directly, not through the pointer, so it must refuse the card itself
    // and can't rely on something covering the table.
    table->OnCardSelectedAction(*table->DealCardTotalList[0].back());
    EXPECT_TRUE(table->SelectedCardsList.empty());
}

} // namespace
} // namespace corvella::testing
