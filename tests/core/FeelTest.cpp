// The table's feel: the held cards' shadow and rise, the glow on their legal targets, the
// stock's depth and the win's celebration, with and without reduce motion.

#include "TableFixture.h"

#include "core/StockDepth.h"
#include "core/TargetGlow.h"
#include "core/WinCelebration.h"
#include "table/CardLift.h"

namespace corvella::testing {
namespace {

// The accessors look their component up on every call. Some tests destroy the scene and open
// another, after which a kept reference would dangle.
class FeelTest : public TableTest {
protected:
    const CardLift& Lift() const { return *table->SelectCardTransform->FindComponent<CardLift>("Lift"); }
    Node& Shadow() const { return *Lift().Shadow; }
    const TargetGlow& Glow() const {
        return *table->SelectCardTransform->Parent()->FindComponent<TargetGlow>("TargetGlow");
    }
    // Piles 0 to 6 are the columns and 7 to 10 the foundations. The result is in ascending order,
    // so it can be compared directly with a list of expected piles.
    std::vector<int> Glowing() const {
        std::vector<int> piles;
        for (int pile = 0; pile < 11; ++pile)
            if (Glow().IsGlowing(pile)) piles.push_back(pile);
        return piles;
    }
    // Presses the card and drags it part of the way towards pile `toward`, holding on.
    void HoldAndDrag(const std::string& card, int toward) {
        // Both points are taken before the press, because the card follows the pointer once it is
        // held.
        const Vec2 from = CardPixels(card);
        const Vec2 to = *TableAutomation::PileDropPoint(*table, toward);
        Pointer(PointerPhase::Down, from);
        Frame();
        for (int i = 1; i <= 4; ++i) {
            // Four steps of a tenth end at 40% of the way. The pointer stays down, so the caller
            // can look at the held state and must send the release itself.
            Pointer(PointerPhase::Move, from + (to - from) * (0.1f * static_cast<float>(i)));
            Frame();
        }
    }
    // The column must not be empty, since the last card is taken without a check.
    CardElement& Card(int column) const { return *table->DealCardTotalList[static_cast<size_t>(column)].back(); }
};

// A red 6 fits on both black 7s and nowhere else; the red 7 has nowhere to go.
Position SixToPlace() {
    // The hearts foundation ends at 5, so it takes the 6 but not the 7. The 7 would need a black
    // 8, and none is face up; column 4 is empty but does not take it either.
    Position p;
    p.Stock = "KD QD";
    p.Columns = {"6H", "7S", "7H", "7C", "", "5S", "#2D 9D"};
    p.Foundations = {"AH 2H 3H 4H 5H", "", "", ""};
    return p;
}

TEST_F(FeelTest, AHeldRunCastsAShadowAndRisesUntilItIsLetGo) {
    OpenAt(SixToPlace());
    EXPECT_FALSE(Shadow().IsActiveSelf());
    HoldAndDrag("6H", 1);
    Run(0.2);
    EXPECT_TRUE(Shadow().IsActiveSelf());
    EXPECT_FLOAT_EQ(Lift().Rise(), 1.0f);
    // The rise moves the face inside the card and leaves the card's own node to the drag. That is
    // why the face's offset is checked here and again after the drop.
    CardElement& held = *table->SelectedCardsList.front();
    EXPECT_FLOAT_EQ(held.CardFaceTransform->Position.y, CardLift::RiseUnits);
    // Under the held card, and a little below it.
    EXPECT_LT(Shadow().Parent()->SiblingIndex(), held.GetNode()->SiblingIndex());
    EXPECT_LT(Shadow().CanvasPosition().y, held.GetNode()->CanvasPosition().y);

    Pointer(PointerPhase::Up, *TableAutomation::PileDropPoint(*table, 1));
    Frame();
    ASSERT_EQ(Column(1), "7S 6H");
    // The move is complete one frame after the release, but the shadow and the face need time to
    // settle, so they are read later than the column.
    Run(0.3);
    EXPECT_FALSE(Shadow().IsActiveSelf());
    EXPECT_FLOAT_EQ(Card(1).CardFaceTransform->Position.y, 0.0f) << "the face is back on its card";
}

TEST_F(FeelTest, WithReduceMotionTheShadowShowsButNothingRises) {
    // Set before the table opens, so the setting holds from its first frame.
    PermanentData::Instance().ReduceMotion = true;
    OpenAt(SixToPlace());
    HoldAndDrag("6H", 1);
    EXPECT_TRUE(Shadow().IsActiveSelf());
    EXPECT_FLOAT_EQ(Lift().Rise(), 0.0f);
    EXPECT_FLOAT_EQ(table->SelectedCardsList.front()->CardFaceTransform->Position.y, 0.0f);
    Pointer(PointerPhase::Up, *TableAutomation::PileDropPoint(*table, 1));
    // Two frames replace the 0.3 seconds that the animated case waits.
    Frame();
    Frame();
    EXPECT_FALSE(Shadow().IsActiveSelf()) << "gone at once";
}

TEST_F(FeelTest, TheLegalTargetsOfTheDraggedCardsGlowUntilTheRelease) {
    struct Case {
        const char* Card;
        std::vector<int> Targets;
    } cases[] = {
        {"6H", {1, 3, 7}}, // both black 7s and its foundation
        {"7H", {}},        // nothing takes it yet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Card);
        // Gives the second case a fresh game; the first one's scene is destroyed at the end of its
        // turn.
        GameData::ResetInstance();
        OpenAt(SixToPlace());
        EXPECT_TRUE(Glowing().empty()) << "nothing glows before a drag";
        // Both cards are dragged towards the empty column 4, which is in neither list of targets,
        // so a glow there would fail the comparison.
        HoldAndDrag(c.Card, 4);
        EXPECT_EQ(Glowing(), c.Targets);
        Pointer(PointerPhase::Up, *TableAutomation::PileDropPoint(*table, 4));
        Frame();
        EXPECT_TRUE(Glowing().empty());
        scene->Destroy();
        Frame();
    }
}

TEST_F(FeelTest, TheStockShowsOneEdgeForEveryEightCardsUpToThree) {
    // The pairs stand on both sides of each step: 1 and 2, 9 and 10, 17 and 18. The top card shows
    // no edge and each started group of eight below it adds one: 10 cards leave 9 below, two
    // groups, so two edges.
    const std::pair<size_t, int> edges[] = {{0, 0}, {1, 0}, {2, 1}, {9, 1}, {10, 2}, {17, 2}, {18, 3}, {24, 3}};
    for (const auto& [cards, shown] : edges) EXPECT_EQ(StockDepth::EdgesFor(cards), shown) << cards;

    Position p;
    p.Stock = "2C 3C 4C 5C 6C 7C 8C 9C TC JC";
    p.Columns = {"KS", "", "", "", "", "", ""};
    OpenAt(p);
    const StockDepth& depth = *table->WashCardsTransform->Parent()->FindComponent<StockDepth>("StockDepth");
    // Ten cards are in the stock, as in the pair {10, 2} above.
    EXPECT_EQ(depth.ShownEdges(), 2);
    TapStock();
    TapStock();
    Run(0.5);
    EXPECT_EQ(depth.ShownEdges(), 1) << "eight left";
    TapNode("Bottom/BtnUndo");
    Run(0.5);
    EXPECT_EQ(depth.ShownEdges(), 2) << "nine again";
}

class CelebrationTest : public FeelTest {
protected:
    // Wins by the last card and lets the first cards fly.
    void Win() {
        // One card is missing from a won table, the king of spades, and pile 10 is the fourth
        // foundation. A failed ASSERT_TRUE returns from this helper but does not end the test that
        // called it.
        Position p;
        p.Columns = {"KS", "", "", "", "", "", ""};
        p.Foundations = {"AH 2H 3H 4H 5H 6H 7H 8H 9H TH JH QH KH", "AD 2D 3D 4D 5D 6D 7D 8D 9D TD JD QD KD",
                         "AC 2C 3C 4C 5C 6C 7C 8C 9C TC JC QC KC", "AS 2S 3S 4S 5S 6S 7S 8S 9S TS JS QS"};
        OpenAt(p);
        DragCardTo("KS", 10);
        ASSERT_TRUE(table->Rules().IsWon());
    }
    const WinCelebration& Celebration() const { return *table->GetNode()->GetComponent<WinCelebration>(); }
    // The foundation cards shown at their places on their piles.
    int CardsAtHome() const {
        // A card is at home when it is active, sits under its pile's layer and stands exactly at
        // its resting position. Each test adds 1 or 0, so a finished table gives 52 and a card in
        // flight is left out.
        int home = 0;
        for (const GamePlay::CardList& foundation : table->CollectCardTotalList) {
            for (const CardElement* card : foundation) {
                const Node& node = *card->GetNode();
                home += node.IsActiveSelf() && node.Parent() == table->LayerForPile(card->CardColumn) &&
                        node.Position == card->CurrentPosition();
            }
        }
        return home;
    }
    // Counts the log lines that name the panel in quotes. The capture must exist before the panel
    // opens, so the tests create it before they win or reopen.
    int WinPanelsOpened(const LogCapture& log) const {
        int opened = 0;
        for (const LogLine& line : log.Lines()) opened += line.Text.find("\"WinPanel\"") != std::string::npos;
        return opened;
    }
};

TEST_F(CelebrationTest, TheCardsLeaveTheFoundationsOverTwoToThreeSecondsAndTheWinStaysOnTheTable) {
    LogCapture log;
    Win();
    EXPECT_EQ(Game().GameStatus, GameStatus::Win);
    EXPECT_TRUE(Celebration().IsRunning());
    EXPECT_GE(Celebration().Duration(), 2.0f);
    EXPECT_LE(Celebration().Duration(), 3.0f);
    // Half a second into a run of at least two, some cards have left and others have not, hence
    // the two strict bounds on the count.
    Run(0.5);
    const int midway = CardsAtHome();
    EXPECT_LT(midway, 52);
    EXPECT_GT(midway, 0);
    // 0.5 + 2.5 = 3 seconds, the longest duration allowed above, so the celebration is over
    // whatever its length.
    Run(2.5);
    EXPECT_FALSE(Celebration().IsRunning());
    EXPECT_EQ(WinPanelsOpened(log), 1);
    // Only the view moved: the cards are back on their piles, and the piles and what a save
    // writes are the won table.
    EXPECT_EQ(CardsAtHome(), 52);
    EXPECT_EQ(Foundation(3), "AS 2S 3S 4S 5S 6S 7S 8S 9S TS JS QS KS");
    EXPECT_TRUE(table->Rules().IsWon());
}

TEST_F(CelebrationTest, ATapSkipsItToTheWinDialog) {
    LogCapture log;
    Win();
    Run(0.3);
    TapAt(LayoutPixels({0, 0}));
    // Checked straight after the tap with no further run, so the skip itself must stop the flight,
    // put the cards back and open the dialog.
    EXPECT_FALSE(Celebration().IsRunning());
    EXPECT_EQ(CardsAtHome(), 52) << "every card back on the won table";
    EXPECT_EQ(Game().GameStatus, GameStatus::Clear);
    EXPECT_EQ(WinPanelsOpened(log), 1);
    Run(2.0);
    EXPECT_EQ(WinPanelsOpened(log), 1) << "the dialog's own time does not open another";
}

TEST_F(CelebrationTest, ReduceMotionGoesStraightToTheWinDialog) {
    LogCapture log;
    // Set before the winning drop, because the celebration would otherwise start with it.
    PermanentData::Instance().ReduceMotion = true;
    Win();
    EXPECT_FALSE(Celebration().IsRunning());
    Frame();
    EXPECT_EQ(Game().GameStatus, GameStatus::Clear) << "the dialog opened within the drop's frames";
    EXPECT_EQ(WinPanelsOpened(log), 1);
    Run(0.3); // the last card's own glide onto its pile
    EXPECT_EQ(CardsAtHome(), 52) << "no card flew";
    EXPECT_FALSE(table->WinText->IsActiveSelf());
}

TEST_F(CelebrationTest, AGameSavedDuringItIsWonAgainAtTheNextStart) {
    Win();
    Run(0.6);
    // Saved while cards are in flight, which shows that what is written comes from the piles and
    // not from where the cards are drawn.
    GameDataManager::Instance()->SaveData();
    scene->Destroy();
    Frame();
    // Clears the game in memory after the old scene is gone, so the table opened next has to come
    // from the save.
    GameData::ResetInstance();
    // Created after the first table is destroyed, so the one panel counted belongs to the reopened
    // game.
    LogCapture log;
    Open();
    EXPECT_EQ(Game().GameStatus, GameStatus::Win);
    EXPECT_EQ(Foundation(3), "AS 2S 3S 4S 5S 6S 7S 8S 9S TS JS QS KS");
    Run(2.0);
    EXPECT_EQ(WinPanelsOpened(log), 1);
}

} // namespace
} // namespace corvella::testing
