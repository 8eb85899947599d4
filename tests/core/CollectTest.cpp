/*
 * Runs a real table through collecting cards to the foundations, from a double tap, the
 * auto-complete button, single taps or a drag, and on to the win. Each test lays out a Position,
 * opens it, sends input, then advances time with Frame and Run before reading the piles back.
 * Reaching Win and opening the win dialog are separate moments, so tests stop between them. Dialog
 * openings are counted from captured log lines that name the panel.
 */
#include "TableFixture.h"

namespace corvella::testing {
namespace {

using CollectTableTest = TableTest;

// Everything up but the spades above the three, which lie in column 0.
Position NearlyDone(const std::string& column0) {
    Position p;
    p.Columns = {column0, "", "", "", "", "", ""};
    // Foundations go hearts, diamonds, clubs, spades, so index 3 is the spade pile, the one
    // unfinished here.
    p.Foundations = {"AH 2H 3H 4H 5H 6H 7H 8H 9H TH JH QH KH", "AD 2D 3D 4D 5D 6D 7D 8D 9D TD JD QD KD",
                     "AC 2C 3C 4C 5C 6C 7C 8C 9C TC JC QC KC", "AS 2S 3S"};
    return p;
}

TEST_F(CollectTableTest, TheChainTakesTheWasteFirstThenTheColumnsOneCardAStep) {
    Position p;
    p.Stock = "9D";
    p.Waste = "2H";
    p.Columns = {"#KC AH", "5C AD", "", "", "", "", ""};
    OpenAt(p);
    // Two clicks on the empty table within the double-tap window.
    Vec2 background = LayoutPixels({0, -250});
    ASSERT_EQ(engine->Input().HitTest(background), table->BackGroundImage->GetNode());
    TapAt(background);
    TapAt(background);
    ASSERT_TRUE(table->doubleClickForCollect);
    Frame();
    EXPECT_EQ(Foundation(0), "AH"); // the waste's 2H did not fit yet
    EXPECT_TRUE(table->MaskForCheck->IsActiveSelf());
    // A little longer than the 0.1 delay between steps, so one more card moves: 2H fits now that
    // AH is down.
    Run(0.12);
    EXPECT_EQ(Foundation(0), "AH 2H");
    Run(0.12);
    EXPECT_EQ(Foundation(1), "AD");
    Run(0.5);
    EXPECT_FALSE(table->doubleClickForCollect);
    EXPECT_FALSE(table->MaskForCheck->IsActiveSelf());
    EXPECT_EQ(Column(0), "KC"); // turned up when exposed
    EXPECT_EQ(Stock(), "9D");
    // Foundations are numbered from 7 and the waste is -1. Only the first move, AH from column 0
    // to 7, carries True, as it alone turned a card up (KC).
    EXPECT_EQ(UndoText(), "0_7_1_True_False|-1_7_1_False_False|1_8_1_False_False");
}

TEST_F(CollectTableTest, ARequestWithNothingToCollectEndsAtOnce) {
    Position p;
    p.Stock = "9D";
    p.Columns = {"5C", "", "", "", "", "", ""};
    OpenAt(p);
    table->OnDoubleClickAction();
    Frame();
    EXPECT_FALSE(table->doubleClickForCollect);
    EXPECT_FALSE(table->MaskForCheck->IsActiveSelf());
    EXPECT_FLOAT_EQ(table->doubleClickForCollectDelay, 0.1f);
}

TEST_F(CollectTableTest, TheAutoCompleteButtonShowsOnlyWhenACollectionWouldFinish) {
    struct Case {
        const char* Column0;
        // Taking cards from the end gives 4S, 5S and so on up to KS, each fitting on the 3S.
        bool Shown;
    } cases[] = {
        {"#KS #QS #JS #TS #9S #8S #7S #6S #5S 4S", true},
        {"#KS #QS #JS #TS #9S #8S #7S #6S #4S 5S", false}, // the 5 above the 4 of its suit
    };
    for (const Case& c : cases) {
        GameData::ResetInstance();
        OpenAt(NearlyDone(c.Column0));
        Run(0.6);
        EXPECT_FLOAT_EQ(table->BtnAutoComplete->Position.y, c.Shown ? 210.0f : -210.0f) << c.Column0;
        scene->Destroy();
        Frame();
    }
}

TEST_F(CollectTableTest, AutoCompleteFinishesTheGameAndTheWinOpensItsDialogOnce) {
    LogCapture log;
    OpenAt(NearlyDone("#KS #QS #JS #TS #9S #8S #7S #6S #5S 4S"));
    Run(0.6);
    TapNode("BtnAutoComplete");
    // Ten spades at about 0.1 each need roughly one second, so this stops after the win but before
    // its dialog.
    Run(1.2);
    ASSERT_EQ(Game().GameStatus, GameStatus::Win);
    // Thirteen two-character cards and the twelve spaces between them make 38.
    EXPECT_EQ(Foundation(3).size(), 13u * 3 - 1);
    EXPECT_TRUE(table->MaskForWin->IsActiveSelf());
    EXPECT_TRUE(Played("win"));
    Run(2.0);
    EXPECT_EQ(Game().GameStatus, GameStatus::Clear);
    EXPECT_FALSE(table->MaskForWin->IsActiveSelf());
    EXPECT_FALSE(table->WinText->IsActiveSelf());
    int opened = 0;
    for (const LogLine& line : log.Lines()) opened += line.Text.find("\"WinPanel\"") != std::string::npos;
    EXPECT_EQ(opened, 1);
}

TEST_F(CollectTableTest, AWinSavedBeforeItsDialogOpensIsWonAgainAtTheNextStart) {
    OpenAt(NearlyDone("#KS #QS #JS #TS #9S #8S #7S #6S #5S 4S"));
    Run(0.6);
    TapNode("BtnAutoComplete");
    Run(1.2);
    ASSERT_EQ(Game().GameStatus, GameStatus::Win);
    GameDataManager::Instance()->SaveData(); // paused, and the app never comes back
    EXPECT_EQ(Game().GameStatus, GameStatus::Win) << "this run's win goes on";

    // Capturing starts after the first win, so only a dialog opened from here on is counted.
    LogCapture log;
    scene->Destroy();
    Frame();
    // Dropping the game data in memory makes Open resume from what SaveData wrote.
    GameData::ResetInstance();
    Open();
    EXPECT_EQ(Game().GameStatus, GameStatus::Win) << "the resumed table is won again";
    Run(2.0);
    int opened = 0;
    for (const LogLine& line : log.Lines()) opened += line.Text.find("\"WinPanel\"") != std::string::npos;
    EXPECT_EQ(opened, 1) << "the dialog that counts the win opens";
}

TEST_F(CollectTableTest, TheLastCardDroppedWithAnEmptyStockWinsOnce) {
    LogCapture log;
    OpenAt(NearlyDone("5S 4S"));
    // Collect by hand down to the last card, then drop it.
    for (const char* card : {"4S", "5S"}) {
        TapCard(card);
        Run(0.3);
    }
    // No cards are left on the table, yet it is not won: the spade pile ends at 5S.
    ASSERT_EQ(Game().GameStatus, GameStatus::Playing);
    Position finish = NearlyDone("KS");
    GameData::ResetInstance();
    scene->Destroy();
    Frame();
    finish.Foundations[3] = "AS 2S 3S 4S 5S 6S 7S 8S 9S TS JS QS";
    OpenAt(finish);
    // Target 10 is foundation 3, counting from 7.
    DragCardTo("KS", 10);
    ASSERT_EQ(Game().GameStatus, GameStatus::Win);
    Run(2.0);
    int opened = 0;
    for (const LogLine& line : log.Lines()) opened += line.Text.find("\"WinPanel\"") != std::string::npos;
    EXPECT_EQ(opened, 1);
}

} // namespace
} // namespace corvella::testing
