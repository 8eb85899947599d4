// Keyboard play on the real table: the focus moved by arrow keys only, cards picked up and
// dropped with Space, the stock drawn with D, the bottom bar's buttons by their letters —
// each through the engine's key input, as the window and the script's key command send them.

#include "TableFixture.h"

#include "core/TableKeys.h"
#include "engine/KeyPress.h"
#include "engine/Tween.h"
#include "model/CardRecord.h"
#include "solver/Deal.h"
#include "solver/KlondikeSolver.h"
#include "solver/SolutionStep.h"
#include "table/NodeBounds.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace corvella::testing {
namespace {

class KeyboardPlayTest : public TableTest {
protected:
    void Key(const std::string& name) {
        std::optional<KeyPress> press = KeyPressFromName(name);
        ASSERT_TRUE(press.has_value()) << name;
        engine->Input().QueueKey(*press);
        Frame();
    }
    void Settle() {
        Run(0.35);
        for (int i = 0; i < 600 && engine->GetTweens().Count() > 0; ++i) Frame();
    }
    TableKeys& Keys() const {
        Node* layer = table->UiParneTransform->FindDescendant("KeyFocus");
        EXPECT_NE(layer, nullptr);
        return *layer->GetComponent<TableKeys>();
    }
    Node& Ring() const {
        Node* ring = Keys().GetNode()->FindDescendant("FocusRing");
        EXPECT_NE(ring, nullptr);
        return *ring;
    }
    const GamePlay::CardList& PileCards(int pile) const { return *table->PileList(pile); }

    // Where a place's card or slot lies in the focus layer (the ring's space).
    Vec2 PlaceCentre(int pile, int index) const {
        const GamePlay::CardList& cards = PileCards(pile);
        const Node* node = nullptr;
        if (index >= 0) node = cards[static_cast<size_t>(index)]->GetNode();
        else if (!cards.empty()) node = cards.back()->GetNode();
        else if (Pile::IsColumn(pile)) node = table->dealcardbgground[static_cast<size_t>(pile)];
        else if (Pile::IsFoundation(pile)) node = table->cardCollectionbgground[static_cast<size_t>(pile - 7)];
        else node = table->BtnResetBackCards;
        return BoundsIn(*node, *Keys().GetNode()).Center;
    }
    bool FocusIs(int pile, int index) const {
        return Keys().FocusPile() == pile && (index < 0 || Keys().FocusIndex() == index);
    }

    // Moves the focus with arrow keys alone, as a player looking at the screen would: up to the
    // row of the stock and the foundations or down to the columns, across to the place's
    // pile, then up or down its column.
    void FocusOn(int pile, int index) {
        for (int press = 0; press < 40; ++press) {
            if (FocusIs(pile, index)) return;
            const int from = Keys().FocusPile();
            const int fromIndex = Keys().FocusIndex();
            const Vec2 at = PlaceCentre(from, Pile::IsColumn(from) && !Keys().IsHolding() ? fromIndex : -1);
            const Vec2 to = PlaceCentre(pile, index);
            std::string key;
            if (from == pile) key = index < fromIndex ? "Up" : "Down";
            else if (Pile::IsColumn(from) != Pile::IsColumn(pile)) key = Pile::IsColumn(pile) ? "Down" : "Up";
            else key = to.x < at.x ? "Left" : "Right";
            Key(key);
        }
        FAIL() << "the arrows did not bring the focus to pile " << pile << " card " << index << "; it is on "
               << Keys().FocusPile() << " card " << Keys().FocusIndex();
    }

    // One step of a solution, played by keys.
    void PlayStep(const SolutionStep& step) {
        const size_t stock = table->WashedCardsList.size(), waste = table->OpenCardsList.size();
        if (step.Kind != SolutionStep::StepKind::Move) {
            Key("D"); // a draw, or with the stock empty the waste turned back
            Settle();
            if (step.Kind == SolutionStep::StepKind::Draw) ASSERT_LT(table->WashedCardsList.size(), stock);
            else ASSERT_EQ(table->WashedCardsList.size(), waste);
            return;
        }
        const GamePlay::CardList& from = PileCards(step.From);
        const size_t count = static_cast<size_t>(step.Count);
        ASSERT_GE(from.size(), count);
        const CardElement& base = *from[from.size() - count];
        const size_t fromSize = from.size(), toSize = PileCards(step.To).size();
        FocusOn(step.From, Pile::IsColumn(step.From) ? static_cast<int>(from.size() - count) : -1);
        if (::testing::Test::HasFatalFailure()) return;
        Key("Space");
        ASSERT_EQ(table->SelectedCardsList.size(), count) << "the run was not picked up";
        ASSERT_EQ(table->SelectedCardsList.front(), &base);
        FocusOn(step.To, -1);
        if (::testing::Test::HasFatalFailure()) return;
        Key("Space");
        Settle();
        ASSERT_EQ(base.CardColumn, step.To) << "the run did not land";
        ASSERT_EQ(PileCards(step.From).size(), fromSize - count);
        ASSERT_EQ(PileCards(step.To).size(), toSize + count);
    }
};

TEST_F(KeyboardPlayTest, AWholeGameIsWonByKeysAlone) {
    std::optional<std::string> text = resources.LoadText("SaveData/Draw1/13");
    ASSERT_TRUE(text.has_value());
    std::optional<Deal> deal = Deal::FromText(*text);
    std::optional<std::vector<CardRecord>> records = StringToCardRecordList(*text);
    ASSERT_TRUE(deal && records);
    SolveOptions options;
    options.DrawCount = 1;
    options.NodeLimit = 4'000'000; // a budget, not a clock: the same line on every machine
    SolveResult solved = KlondikeSolver(options).Solve(*deal);
    ASSERT_EQ(solved.Outcome, SolveOutcome::Win) << solved.Note;

    OpenWithDeal(*records, DrawCount::One);
    Run(1.0);
    ASSERT_EQ(Game().GameStatus, GameStatus::Playing);
    Key("Right"); // the first key shows the focus, on the stock, and moves nothing
    EXPECT_TRUE(FocusIs(Pile::Stock, -1));
    EXPECT_TRUE(Ring().IsActiveInHierarchy());
    EXPECT_EQ(table->UserActionList.size(), 0u);

    for (size_t i = 0; i < solved.Steps.size(); ++i) {
        ASSERT_NE(Game().GameStatus, GameStatus::Win) << "won before step " << i;
        SCOPED_TRACE("step " + std::to_string(i) + " " + solved.Steps[i].ToString());
        PlayStep(solved.Steps[i]);
        if (::testing::Test::HasFatalFailure()) return;
    }
    for (int f = 0; f < 4; ++f) EXPECT_EQ(table->CollectCardTotalList[static_cast<size_t>(f)].size(), 13u) << f;
    EXPECT_TRUE(Played("win"));
    EXPECT_GT(Game().GameScore, 0);
}

TEST_F(KeyboardPlayTest, TheSecondPressOnItsOwnPileDoesWhatATapDoes) {
    // The same deal twice: a tap on the waste's card, then the same card by keys.
    std::optional<std::string> text = resources.LoadText("SaveData/Draw1/0");
    std::optional<std::vector<CardRecord>> records = text ? StringToCardRecordList(*text) : std::nullopt;
    ASSERT_TRUE(records.has_value());
    struct Outcome {
        std::string Undo;
        int32_t Score;
        std::vector<std::string> Sounds;
        std::string Piles;
    };
    auto play = [&](bool byKeys) {
        if (scene) {
            scene->Destroy();
            engine->CollectDestroyed();
        }
        OpenWithDeal(*records, DrawCount::One);
        Run(1.0);
        audio.Played.clear();
        // Draw until the waste shows a card a tap sends somewhere (its best place).
        for (int draws = 0; draws < 24; ++draws) {
            TapStock();
            Settle();
            const size_t before = table->UserActionList.size();
            if (byKeys) {
                FocusOn(Pile::Waste, -1);
                Key("Space");
                Key("Space");
            } else {
                TapCard(CardName(table->OpenCardsList.back()->CardNumber, table->OpenCardsList.back()->CardSuit));
            }
            Settle();
            if (table->UserActionList.size() > before) break;
        }
        return Outcome{UndoText(), Game().GameScore, audio.Played,
                       "waste " + Waste() + " f " + Foundation(0) + Foundation(1) + Foundation(2) + Foundation(3)};
    };
    const Outcome tapped = play(false);
    ASSERT_NE(tapped.Undo.find("-1"), std::string::npos) << "a waste card moved: " << tapped.Undo;
    const Outcome keyed = play(true);
    EXPECT_EQ(keyed.Undo, tapped.Undo);
    EXPECT_EQ(keyed.Score, tapped.Score);
    EXPECT_EQ(keyed.Piles, tapped.Piles);
    EXPECT_EQ(keyed.Sounds, tapped.Sounds);
}

TEST_F(KeyboardPlayTest, KeysReachOnlyWhatATapCouldAndTheBackKeyPutsAHeldRunBack) {
    std::optional<std::string> text = resources.LoadText("SaveData/Draw1/13");
    std::optional<std::vector<CardRecord>> records = text ? StringToCardRecordList(*text) : std::nullopt;
    ASSERT_TRUE(records.has_value());
    OpenWithDeal(*records, DrawCount::One);
    // While the deal flies its mask covers the table: the keys pick up and draw nothing.
    Key("Down");
    Key("Space");
    Key("D");
    EXPECT_TRUE(table->SelectedCardsList.empty());
    Run(1.5);
    ASSERT_EQ(Game().GameStatus, GameStatus::Playing);
    EXPECT_EQ(table->WashedCardsList.size(), 24u);

    // Column 6's top card, picked up: it lifts like a pressed card and its targets glow.
    FocusOn(6, 6);
    Key("Space");
    ASSERT_EQ(table->SelectedCardsList.size(), 1u);
    CardElement* held = table->SelectedCardsList.front();
    EXPECT_TRUE(held->DragThisCard);
    // The back key puts it back where it was, and asks nothing else.
    audio.Played.clear();
    engine->Input().QueueBack();
    Frame();
    Settle();
    EXPECT_TRUE(table->SelectedCardsList.empty());
    EXPECT_EQ(table->DealCardTotalList[6].back(), held);
    EXPECT_FALSE(Played("button")) << "the quit dialog was asked for";
    EXPECT_EQ(table->UserActionList.size(), 0u);

    // Z undoes through the undo button, H hints through the hint button.
    Key("D");
    Settle();
    ASSERT_EQ(table->UserActionList.size(), 1u);
    Run(0.3); // the undo button takes one press every 0.2 s
    Key("Ctrl+Z");
    Settle();
    EXPECT_EQ(table->UserActionList.size(), 0u);
    EXPECT_EQ(table->WashedCardsList.size(), 24u);
    Key("H");
    EXPECT_TRUE(table->showHint || !table->HintInfoList.empty());

    // A pointer press takes the focus away; the next key brings it back where it was.
    Settle();
    Run(3);
    const int pile = Keys().FocusPile();
    TapAt(LayoutPixels(table->BackGroundImage->GetNode()->CanvasPosition() + Vec2{0, -300}));
    EXPECT_FALSE(Ring().IsActiveSelf());
    Key("Left");
    EXPECT_TRUE(Ring().IsActiveSelf());
    EXPECT_EQ(Keys().FocusPile(), pile);

    // A still table with the focus shown asks for no frames of its own (the game clock's
    // next second is the only wait).
    Settle();
    Frame();
    EXPECT_GT(engine->SecondsUntilNextFrame(), 0.1);
}

} // namespace
} // namespace corvella::testing
