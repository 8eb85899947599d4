// Thousands of random player actions through real pointer events and buttons, valid and
// invalid, with random frame times, rotations, saves and new games: the table must never
// lose or duplicate a card and must keep every invariant of the card model.

#include "TableFixture.h"

#include <cstdlib>
#include <deque>
#include <set>

namespace corvella::testing {
namespace {

// Plays seeded random actions on a live table and inspects its piles from outside after each one.
// A step picks an action, lets a few random frames pass, deals again if the game has ended, then
// hands the table to the model check. Every 25th step first runs the clock until the table is at
// rest, which switches on the stricter rules about layers, resting places and held cards. The
// helpers share one random source passed by reference, so adding, dropping or reordering a draw
// changes every later action for the same seed. The table must be opened before a helper is used.
class PropertyTableTest : public TableTest {
protected:
    // The first broken rule of the card model, or empty.
    std::string CheckModel(bool settled) {
        const GamePlay& t = *table;
        // Two sets catch two different faults: the same object listed in two piles, and two
        // objects that carry the same rank and suit. Together with the count of 52 they show that
        // the deck is complete.
        std::set<const CardElement*> seen;
        std::set<std::pair<int, int>> faces;
        std::string error;
        // Only the first failure is kept while the later checks still run, so the order of the
        // checks decides which rule is reported.
        auto fail = [&](const std::string& what) {
            if (error.empty()) error = what;
        };
        // The number 99 marks the cards held by the pointer. They count towards the deck, but they
        // are not compared with a pile number, a layer or a resting place.
        auto visit = [&](const GamePlay::CardList& list, int pile, const char* name) {
            for (size_t i = 0; i < list.size(); ++i) {
                const CardElement* card = list[i];
                std::string id =
                    std::string(name) + "[" + std::to_string(i) + "] " + CardName(card->CardNumber, card->CardSuit);
                if (!seen.insert(card).second) fail("card twice: " + id);
                if (!faces.insert({card->CardNumber, static_cast<int>(card->CardSuit)}).second)
                    fail("face twice: " + id);
                if (!card->GetNode() || card->GetNode()->IsDestroyed()) fail("destroyed card in a pile: " + id);
                if (pile != 99 && card->CardColumn != pile)
                    fail("pile number " + std::to_string(card->CardColumn) + " for " + id);
                // A card that is not animating rests where its position says.
                if (!card->IsSelecting && !engine->GetTweens().IsTweening(*card->GetNode()) &&
                    !(card->GetNode()->Position == card->CurrentPosition()))
                    fail("a still card away from its position: " + id);
                // These two rules are for a table at rest. Between settled steps a card may still
                // be on its way, so its parent and position prove nothing yet.
                if (settled && pile != 99) {
                    if (card->GetNode()->Parent() != t.LayerForPile(pile)) fail("not in its pile's layer: " + id);
                    if (!(card->GetNode()->Position == card->TargetPosition)) fail("not at its resting place: " + id);
                }
            }
        };
        visit(t.WashedCardsList, Pile::Stock, "stock");
        visit(t.OpenCardsList, Pile::Waste, "waste");
        for (int k = 0; k < 7; ++k) visit(t.DealCardTotalList[static_cast<size_t>(k)], k, "column");
        for (int f = 0; f < 4; ++f) visit(t.CollectCardTotalList[static_cast<size_t>(f)], f + 7, "foundation");
        visit(t.SelectedCardsList, 99, "selected");
        if (!t.InitCardsList.empty()) fail("a new deck left over");
        // This has to follow all the visits, the held cards included; otherwise a card in mid-drag
        // would be counted as lost.
        if (seen.size() != 52) fail(std::to_string(seen.size()) + " cards on the table");

        // A card that undo sends back to the stock turns face down as it lands.
        for (const CardElement* card : t.WashedCardsList)
            if (settled && !card->IsBack()) fail("face-up card in the stock");
        // Unlike the stock rule above, this one holds in the middle of a flight too, so it does
        // not wait for a settled step.
        for (const CardElement* card : t.OpenCardsList)
            if (card->IsBack()) fail("face-down card in the waste");
        for (int f = 0; f < 4; ++f) {
            const auto& foundation = t.CollectCardTotalList[static_cast<size_t>(f)];
            for (size_t i = 0; i < foundation.size(); ++i) {
                if (foundation[i]->IsBack()) fail("face-down card on a foundation");
                // The index gives the rank: entry 0 must be an Ace and entry 4 a Five, each in the
                // suit of the bottom card. An empty foundation never enters the loop, so its entry
                // 0 is not read.
                if (foundation[i]->CardNumber != static_cast<int>(i) + 1 ||
                    foundation[i]->CardSuit != foundation[0]->CardSuit)
                    fail("foundation " + std::to_string(f) + " out of order");
            }
        }
        for (int k = 0; k < 7; ++k) {
            const auto& column = t.DealCardTotalList[static_cast<size_t>(k)];
            // Once set it stays set for the column, so a face-down card found later must lie over
            // a face-up one.
            bool faceUpSeen = false;
            for (size_t i = 0; i < column.size(); ++i) {
                if (column[i]->IsBack() && faceUpSeen)
                    fail("face-down card over a face-up one in column " + std::to_string(k));
                if (!column[i]->IsBack()) {
                    if (faceUpSeen) {
                        // A face-up card was seen earlier in the column, so i is at least 1 and
                        // the index cannot wrap. A black 8 on a red 9 passes: 9 equals 8 + 1 and
                        // the colours differ.
                        const CardElement& below = *column[i - 1];
                        if (below.CardNumber != column[i]->CardNumber + 1 || below.CardColor == column[i]->CardColor)
                            fail("column " + std::to_string(k) + " breaks its run");
                    }
                    faceUpSeen = true;
                }
            }
            // Asked only at rest, so that an uncovered card has time to turn over before it is
            // judged.
            if (settled && !column.empty() && column.back()->IsBack())
                fail("face-down top card in column " + std::to_string(k));
        }
        if (settled && !t.SelectedCardsList.empty()) fail("cards held with no pointer down");
        // The button must be the opposite of "the list is empty", so equality is the failure:
        // enabled with nothing to undo, or disabled with a record waiting.
        if (settled && t.BtnUndo->Interactable == t.UserActionList.empty()) fail("undo button does not match the list");
        const GameData& game = Game();
        if (game.ScoreMode == Scoring::None && game.GameScore != 0) fail("a score without scoring");
        // The move counter may run ahead of the undo list but must not fall behind it.
        if (game.GameStep < static_cast<int>(t.UserActionList.size())) fail("fewer moves than undo records");
        return error;
    }

    Vec2 RandomPoint(Random& random) {
        const Canvas& canvas = engine->GetCanvas();
        return {static_cast<float>(random.Range(0, canvas.ScreenWidth())),
                static_cast<float>(random.Range(0, canvas.ScreenHeight()))};
    }
    // Not every card yields a point, so up to eight random cards are tried before any point on the
    // screen will do. The upper bounds are exclusive: ranks 1 to 13 and suits 0 to 3.
    Vec2 RandomCardPoint(Random& random) {
        for (int tries = 0; tries < 8; ++tries) {
            int32_t number = random.Range(1, 14);
            auto suit = static_cast<CardSuit>(random.Range(0, 4));
            if (auto point = TableAutomation::CardPoint(*table, CardName(number, suit))) return *point;
        }
        return RandomPoint(random);
    }
    // Runs one to five frames. One in twenty takes no time at all and one in twenty lasts half a
    // second; the rest take 1 to 99 milliseconds.
    void RandomFrames(Random& random) {
        int frames = random.Range(1, 6);
        for (int i = 0; i < frames; ++i) {
            int kind = random.Range(0, 20);
            double dt = kind == 0 ? 0.0 : kind == 1 ? 0.5 : 0.001 * random.Range(1, 100);
            Frame(dt);
        }
    }
    // The draw count and scoring are set before Init, because Init works out the starting score
    // and passes from them, and the table is started only after that.
    void NewGame(Random& random) {
        GameData& game = Game();
        game.Draw3Card = random.Range(0, 2) ? DrawCount::Three : DrawCount::One;
        game.ScoreMode = Scoring{random.Range(1, 4)}; // None, Standard or Vegas
        game.DailyGame = false;
        game.WinDeal = false;
        game.Init();
        table->StartGame();
    }
};

TEST_F(PropertyTableTest, RandomPlayKeepsTheCardModel) {
    // CORVELLA_PROPERTY_SEED explores other sequences; a failure prints its last actions.
    const char* seedText = std::getenv("CORVELLA_PROPERTY_SEED");
    // Text that is not a number parses as 0, which is still a fixed seed, so such a run can be
    // repeated.
    Random random(seedText ? std::strtoull(seedText, nullptr, 10) : 777);
    Open(); // the first game ever
    const char* buttons[] = {"Bottom/BtnHint",   "Bottom/BtnUndo",  "Bottom/BtnStart", "Bottom/BtnSetting",
                             "Bottom/BtnStatic", "Bottom/BtnDaily", "BtnAutoComplete"};
    std::deque<std::string> recent;
    int wins = 0;
    for (int step = 0; step < 3000; ++step) {
        std::string action;
        // The range covers 0 to 15, so the number of labels is the weight of an action: tapping a
        // card has 3 chances in 16, the stock 2, and plain frames only the value 15.
        switch (random.Range(0, 16)) {
        case 0:
        case 1:
        case 2:
            action = "tap card";
            TapAt(RandomCardPoint(random));
            break;
        case 3:
        case 4:
        case 5: {
            action = "drag card to pile";
            Vec2 from = RandomCardPoint(random);
            int pile = random.Range(0, 11);
            // The fallback point is drawn even when the pile has a drop point, so this step uses
            // up its random numbers either way.
            DragBetween(from, TableAutomation::PileDropPoint(*table, pile).value_or(RandomPoint(random)));
            break;
        }
        case 6:
            action = "drag anywhere";
            DragBetween(RandomCardPoint(random), RandomPoint(random));
            break;
        case 7:
        case 8:
            action = "tap stock";
            TapStock();
            break;
        case 9: {
            const char* button = buttons[random.Range(0, 7)];
            action = std::string("tap ") + button;
            // The scene is searched first, then the path below the other root. A button found in
            // neither place is not tapped, and the step is left with its random frames.
            Node* node = scene->FindDescendant(button);
            if (!node) node = table->UiParneTransform->Find(button);
            if (node) TapAt(engine->GetCanvas().LayoutToPixels(node->CanvasPosition()));
            break;
        }
        case 10:
            action = "double tap";
            TapAt(LayoutPixels({0, -300}));
            TapAt(LayoutPixels({0, -300}));
            break;
        case 11: {
            action = "raw pointer";
            // Press, move and release are at unrelated points with frames between them, so
            // animations advance under a held pointer. The release must always follow, since a
            // settled table may hold no cards.
            Pointer(PointerPhase::Down, RandomPoint(random));
            RandomFrames(random);
            Pointer(PointerPhase::Move, RandomPoint(random));
            RandomFrames(random);
            Pointer(PointerPhase::Up, RandomPoint(random));
            break;
        }
        case 12:
            if (random.Range(0, 4) == 0) {
                bool landscape = random.Range(0, 2) == 0;
                action = landscape ? "rotate to landscape" : "rotate to portrait";
                Resize(landscape ? 2400 : 1080, landscape ? 1080 : 2340);
            } else {
                action = "wait";
                Run(0.001 * random.Range(0, 1500));
            }
            break;
        case 13:
            if (random.Range(0, 3) == 0) {
                action = "save, then resume in a new run";
                GameDataManager::Instance()->SaveData();
                // Read before the reset below, which discards the game record this flag belongs
                // to.
                const bool resumable = Game().Continue;
                scene->Destroy();
                Frame();
                GameData::ResetInstance();
                PermanentData::ResetInstance();
                PermanentData::Instance().Launch = 1;
                Open();
                if (!resumable) NewGame(random);
            } else {
                action = "save";
                table->SaveGameData();
            }
            break;
        case 14:
            if (random.Range(0, 6) == 0) {
                action = "new game";
                NewGame(random);
            } else {
                action = "hold and rotate";
                Pointer(PointerPhase::Down, RandomCardPoint(random));
                Frame();
                Pointer(PointerPhase::Move, RandomPoint(random));
                Frame();
                // Swapping width and height turns the screen while a card may be held. The release
                // point is drawn afterwards, so it lies within the new size.
                Resize(engine->GetCanvas().ScreenHeight(), engine->GetCanvas().ScreenWidth());
                Frame();
                Pointer(PointerPhase::Up, RandomPoint(random));
            }
            break;
        default: action = "frames"; break;
        }
        RandomFrames(random);
        recent.push_back(action);
        if (recent.size() > 8) recent.pop_front();

        // A won or cleared table starts over, as its dialog would offer.
        if (Game().GameStatus == GameStatus::Win) Run(2.0);
        if (Game().GameStatus == GameStatus::Clear) {
            // Read before the new deal empties the foundations. The comparison adds 1 only when
            // the first foundation is full, so a table cleared in another way is not counted as a
            // win.
            wins += table->CollectCardTotalList[0].size() == 13;
            NewGame(random);
        }

        bool settled = step % 25 == 0;
        if (settled) Run(1.5); // a deal, a collection chain step and every flight are over
        std::string error = CheckModel(settled);
        if (!error.empty()) {
            std::string trail;
            for (const std::string& last : recent) trail += "\n  " + last;
            FAIL() << "step " << step << ": " << error << "\nlast actions:" << trail << "\n"
                   << TableAutomation::Piles(*table).dump() << "\n"
                   << TableAutomation::Undo(*table).dump();
        }
    }
    RecordProperty("wins", wins);
}

} // namespace
} // namespace corvella::testing
