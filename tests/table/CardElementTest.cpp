/*
 * Checks a single card element: how it is built and drawn, and how its moves, flips, shakes, deals
 * and hint copies start, overlap and end. The tests put cards into the fixture's pile layers,
 * start an animation, advance the engine by a chosen time and then read position, parent layer,
 * visible side and button state. CardColumn must be set before a move starts, because it decides
 * the layer the card is attached to at the end. Many checks stop halfway through an animation, so
 * the times passed to Run belong together with the durations given to the card. Face and back art
 * come from the shared PermanentData settings.
 */
#include "TableFixture.h"

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "table/CardScale.h"
#include "table/ElementPress.h"
#include "table/ElementRelease.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace corvella::testing {
namespace {

using CardElementTest = CardViewTest;

TEST_F(CardElementTest, InitBuildsAFaceDownStockCardFromTheTemplate) {
    CardElement* card = CardElement::Create(*layers[Pile::Stock]);
    ASSERT_NE(card, nullptr);
    // Position and column are both set before Init to show which survives: the node keeps its
    // position, which also becomes TargetPosition, while column 5 is replaced by Pile::Stock.
    card->GetNode()->Position = {12, 34, 0};
    card->CardColumn = 5;
    card->Init(CardSuit::Diamond, 10);

    EXPECT_EQ(card->CardColor, "Red");
    EXPECT_EQ(card->CardColumn, Pile::Stock);
    EXPECT_TRUE(card->IsBack());
    EXPECT_EQ(card->CurrentPosition(), (Vec3{12, 34, 0}));
    EXPECT_EQ(card->TargetPosition, (Vec3{12, 34, 0}));
    EXPECT_FALSE(card->CardFaceTransform->IsActiveSelf());
    EXPECT_TRUE(card->CardBackImage->GetNode()->IsActiveSelf());

    // The face takes the press before its drag handler records the pointer.
    Node* face = card->CardFaceTransform;
    // Only the three handlers are collected, in component order, so unrelated components do not
    // matter, but a missing, doubled or swapped handler fails the comparison.
    std::vector<std::string> order;
    for (size_t i = 0; i < face->ComponentCount(); ++i) {
        Component* component = face->ComponentAt(i);
        if (dynamic_cast<ElementPress*>(component)) order.push_back("press");
        if (dynamic_cast<CardDrag*>(component)) order.push_back("drag");
        if (dynamic_cast<ElementRelease*>(component)) order.push_back("release");
    }
    EXPECT_EQ(order, (std::vector<std::string>{"press", "drag", "release"}));
    EXPECT_EQ(card->CardDragHandler->Card, card);
    EXPECT_NE(card->CardScaleEffect, nullptr);

    // The shipped art: the face style and back chosen in the settings; the stand-in corner
    // label stays hidden (it shows only where a face picture is missing, tested below).
    EXPECT_EQ(card->CardFaceImage->Sprite, "GamePlay/bigcard_diamond10");
    EXPECT_EQ(card->CardBackImage->Sprite, "GamePlay/bg_cardback_0");
    ASSERT_NE(card->CardLabelTransform, nullptr);
    EXPECT_FALSE(card->CardLabelTransform->IsActiveSelf());
}

TEST_F(CardElementTest, CornerLabelStaysInTheStripsLeftVisibleByOverlaps) {
    // Waste cards show their left 30 units, column cards their top 40.
    CardElement* card = MakeCard(layers[0], CardSuit::Club, 13);
    // The corner of a face 92 wide and 128 high, measured from its centre. Going through the
    // canvas transform puts it in the same space as the CanvasPosition values below.
    const Vec2 topLeft = card->CardFaceTransform->CanvasTransform().Apply({-46, 64});
    for (const char* part : {"Rank", "Suit"}) {
        const Node* node = card->CardLabelTransform->Find(part);
        const Vec2 centre = node->CanvasPosition() - topLeft;
        const Vec2 half = node->RectSize() * 0.5f;
        EXPECT_GE(centre.x - half.x, 0) << part;
        EXPECT_LE(centre.x + half.x, 30) << part;
        // The y axis points up, so offsets below the corner are negative, and negating the lower
        // edge gives its depth. A part centred at -12 with half height 8 reaches down to 20,
        // inside the 40 visible units.
        EXPECT_LE(-(centre.y - half.y), 40) << part;
    }
}

TEST_F(CardElementTest, FaceArtReplacesTheStandInAndFollowsTheSettings) {
    // A copy of the game's assets with face and back art for one card.
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time from writing into each other's
    // directory.
    const fs::path root = fs::temp_directory_path() / ("corvella_table_art_" + std::to_string(::getpid()));
    fs::create_directories(root / "UI");
    fs::create_directories(root / "Sprites/GamePlay");
    fs::copy_file(fs::path(CORVELLA_ASSETS_DIR) / "UI/CardElement.json", root / "UI/CardElement.json",
                  fs::copy_options::overwrite_existing);
    // No style 0 picture of the ace of spades is written, only card_blank; the last part of this
    // test depends on that gap.
    for (const char* name : {"standard_spade1", "fourcolour_spade1", "bg_cardback_2", "card_blank"})
        std::ofstream(root / "Sprites/GamePlay" / (std::string(name) + ".svg")) << "<svg width='92' height='128'/>";
    ResourceLoader art(root.string());
    Services services = MakeServices();
    services.Resources = &art;
    // This engine gets a copy of the services with only the resource loader exchanged, so the
    // fixture's own engine keeps the shipped art. The loader is declared first and therefore
    // outlives the engine that uses it.
    Engine artEngine(services);

    PermanentData::Instance().CardFaceIndex = 1;
    PermanentData::Instance().CardBackIndex = 2;
    CardElement* card = CardElement::Create(artEngine.Root());
    ASSERT_NE(card, nullptr);
    card->Init(CardSuit::Spade, 1);
    EXPECT_EQ(card->CardColor, "Black");
    EXPECT_EQ(card->CardFaceImage->Sprite, "GamePlay/standard_spade1");
    EXPECT_EQ(card->CardBackImage->Sprite, "GamePlay/bg_cardback_2");
    EXPECT_FALSE(card->CardLabelTransform->IsActiveSelf());

    // The four-colour deck changes the ink, never the colour the rules compare.
    PermanentData::Instance().CardFaceIndex = 2;
    card->RefreshCardFace();
    EXPECT_EQ(card->CardFaceImage->Sprite, "GamePlay/fourcolour_spade1");
    EXPECT_EQ(card->CardColor, "Black");

    // A face style outside those that exist shows style 0 (no art here: the stand-in).
    PermanentData::Instance().CardFaceIndex = 7;
    card->RefreshCardFace();
    EXPECT_EQ(card->CardFaceImage->Sprite, "GamePlay/card_blank");
    EXPECT_TRUE(card->CardLabelTransform->IsActiveSelf());
    fs::remove_all(root);
}

TEST_F(CardElementTest, FaceDownClearsTheSelectionFlag) {
    CardElement* card = MakeCard(layers[0], CardSuit::Heart, 4);
    card->IsSelecting = true;
    // Showing the face leaves the flag alone, so the clearing below belongs to turning face down
    // and not to every SetIsBack call.
    card->SetIsBack(false);
    EXPECT_TRUE(card->IsSelecting);
    card->SetIsBack(true);
    EXPECT_FALSE(card->IsSelecting);
    EXPECT_FALSE(card->CardFaceTransform->IsActiveSelf());
}

TEST_F(CardElementTest, MoveDuringAMoveEndsThePreviousOneFirst) {
    // A move switches the face button off and afterwards restores the state it found, which need
    // not be on. With two overlapping moves, the second must start after the first has restored
    // the button; otherwise it would remember "off" and leave an enabled button dead.
    for (bool pressEnabled : {true, false}) {
        SCOPED_TRACE(pressEnabled);
        CardElement* card = MakeCard(dragLayer, CardSuit::Heart, 7, {0, 0, 0});
        card->CardColumn = 3;
        card->BtnCardFace->Enabled = pressEnabled;

        card->MoveToTarget({100, 0, 0}, 0.15f);
        // A third of the 0.15 second move, so the card must be strictly between start and target.
        Run(0.05);
        EXPECT_FALSE(card->BtnCardFace->Enabled);
        EXPECT_GT(card->GetNode()->Position.x, 0);
        EXPECT_LT(card->GetNode()->Position.x, 100);

        card->MoveToTarget({0, -200, 0}, 0.15f);
        // The first move's end steps ran: it stands on its target, attached to its column.
        EXPECT_EQ(card->TargetPosition, (Vec3{100, 0, 0}));
        // The card started in the drag layer, and no frame has run since the second call, so the
        // attaching happened inside MoveToTarget itself.
        EXPECT_EQ(card->GetNode()->Parent(), layers[3]);
        EXPECT_FALSE(card->BtnCardFace->Enabled);

        Run(0.15);
        EXPECT_EQ(card->CurrentPosition(), (Vec3{0, -200, 0}));
        EXPECT_EQ(card->GetNode()->Position, (Vec3{0, -200, 0}));
        EXPECT_EQ(card->BtnCardFace->Enabled, pressEnabled);
    }
}

TEST_F(CardElementTest, LandingPulseIsDrawnForExactlyOneFrame) {
    CardElement* card = MakeCard(layers[0], CardSuit::Club, 2);
    Run(0.1); // a new card does not pulse
    EXPECT_EQ(card->GetNode()->Scale, (Vec3{1, 1, 1}));

    card->MoveToTarget({0, 50, 0}, 0.05f, 0, false);
    std::vector<float> scales;
    for (int i = 0; i < 10; ++i) {
        // Frames are stepped one by one so that the scale can be read after each; a longer run
        // would hide a pulse of a single frame.
        engine.Frame(0.01);
        scales.push_back(card->GetNode()->Scale.x);
    }
    // A count of 0 would mean the scale was reset before it was ever drawn, 2 that it lingered for
    // another frame.
    EXPECT_EQ(std::count(scales.begin(), scales.end(), 1.01f), 1);
    EXPECT_EQ(scales.back(), 1.0f);
    // The move ended in frame 5; the pulse shows in the frame after.
    EXPECT_EQ(scales[5], 1.01f);
}

TEST_F(CardElementTest, MoveReattachesByPile) {
    struct Case {
        int32_t Column;
        int Index;
        const char* Layer; // expected parent's name
        int Sibling;       // expected sibling index, -1 = last
    };
    // Index 0 puts the card beneath the others in column 3, but pile 8 ignores it and puts the
    // card on top. Column 42 matches no pile and covers the fallback layer.
    const Case cases[] = {
        {Pile::Waste, -1, "Pile-1", -1},
        {Pile::Stock, -1, "Pile-2", -1},
        {3, 0, "Pile3", 0},
        {3, -1, "Pile3", -1},
        {8, 0, "Pile8", -1},
        {42, -1, "SelectCardTransform", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Column);
        // Two cards wait in each pile layer, so bottom and top are different places: sibling 0
        // against sibling 2.
        for (Node* layer : {layers[Pile::Waste], layers[Pile::Stock], layers[3], layers[8]}) {
            MakeCard(layer, CardSuit::Spade, 9);
            MakeCard(layer, CardSuit::Spade, 8);
        }
        CardElement* card = MakeCard(dragLayer, CardSuit::Heart, 1);
        card->CardColumn = c.Column;
        card->MoveToTarget({5, 5, 0}, 0.1f, 0, true, c.Index);
        Run(0.1);
        Node* parent = card->GetNode()->Parent();
        EXPECT_EQ(parent->Name(), c.Layer);
        // The moved card is already among the children here: two waiting cards plus this one make
        // 3, so last is 2.
        const int expected = c.Sibling == -1 ? static_cast<int>(parent->ChildCount()) - 1 : c.Sibling;
        EXPECT_EQ(card->GetNode()->SiblingIndex(), expected);
        for (Node* layer : {layers[Pile::Waste], layers[Pile::Stock], layers[3], layers[8], dragLayer})
            for (size_t i = 0; i < layer->ChildCount(); ++i) layer->Child(i)->Destroy();
        // The next case uses the same layers, so the destroyed cards have to be gone before it
        // counts siblings.
        engine.CollectDestroyed();
    }
}

TEST_F(CardElementTest, CardsMovingWithinTheirLayerKeepTheirOrder) {
    // The waste fan shifts its lower cards while the top card stays on top.
    Node* waste = layers[Pile::Waste];
    CardElement* lower = MakeCard(waste, CardSuit::Heart, 3, {0, 0, 0});
    CardElement* top = MakeCard(waste, CardSuit::Club, 4, {30, 0, 0});
    lower->CardColumn = top->CardColumn = Pile::Waste;
    // Attaching the card to its layer again as the last child would lift it above the top card; a
    // card already in the right layer must keep its index.
    lower->MoveToTarget({-30, 0, 0}, 0.15f);
    Run(0.2);
    EXPECT_EQ(lower->GetNode()->SiblingIndex(), 0);
    EXPECT_EQ(top->GetNode()->SiblingIndex(), 1);
}

TEST_F(CardElementTest, SecondFlipAndSecondShakeAreIgnored) {
    CardElement* card = MakeCard(layers[0], CardSuit::Diamond, 5, {10, 20, 0}, /*back=*/true);
    card->FromBackToOpen(0.1f, 0);
    EXPECT_FALSE(card->IsBack()); // the rules see it face up at once
    EXPECT_TRUE(card->IsOpening());
    // The tween count shows whether the second call started anything, even something delayed that
    // would not be visible yet.
    const size_t flipTweens = engine.GetTweens().Count();
    card->FromBackToOpen(0.1f, 0.5f);
    EXPECT_EQ(engine.GetTweens().Count(), flipTweens);

    // The 0.1 passed to the flip is the time of one half: the back narrows first, then the face
    // takes over and widens for another 0.1.
    Run(0.1);
    EXPECT_TRUE(card->CardFaceTransform->IsActiveSelf());
    EXPECT_FALSE(card->CardBackImage->GetNode()->IsActiveSelf());
    Run(0.1);
    EXPECT_FALSE(card->IsOpening());
    EXPECT_EQ(card->CardFaceTransform->Scale, (Vec3{1, 1, 1}));
    EXPECT_EQ(engine.GetTweens().Count(), 0u);

    card->ShakeCard();
    EXPECT_TRUE(card->IsShaking());
    const size_t shakeTweens = engine.GetTweens().Count();
    // Stops in the middle of the shake, where the card is off its resting x of 10.
    Run(0.03);
    card->ShakeCard();
    EXPECT_EQ(engine.GetTweens().Count(), shakeTweens); // nothing added
    EXPECT_NE(card->GetNode()->Position.x, 10);
    Run(0.2);
    EXPECT_FALSE(card->IsShaking());
    EXPECT_EQ(card->GetNode()->Position, (Vec3{10, 20, 0}));
    EXPECT_EQ(engine.GetTweens().Count(), 0u);
}

TEST_F(CardElementTest, MoveDuringAShakeFinishesTheShakeInPlace) {
    CardElement* card = MakeCard(layers[2], CardSuit::Spade, 6, {10, 20, 0});
    card->CardColumn = 2;
    card->ShakeCard();
    Run(0.07);
    card->MoveToTarget({10, -100, 0}, 0.15f);
    // Checked before another frame runs: the new move itself ends the shake and puts the card back
    // at rest, so no sideways offset is carried into the move.
    EXPECT_FALSE(card->IsShaking());
    EXPECT_EQ(card->GetNode()->Position, (Vec3{10, 20, 0}));
    Run(0.15);
    EXPECT_EQ(card->GetNode()->Position, (Vec3{10, -100, 0}));
}

TEST_F(CardElementTest, DealWithOpenCardLandsOnItsColumnAndTurnsOver) {
    CardElement* card = MakeCard(dealLayer, CardSuit::Heart, 12, {0, 400, 0}, /*back=*/true);
    card->CardColumn = 4;
    card->DealCard({-100, 126, 0}, 0.03f, 0.06f, true);

    // The 0.03 and 0.06 given to DealCard add up to 0.09, the moment the card lands and its flip
    // begins.
    Run(0.09);
    EXPECT_EQ(card->GetNode()->Parent(), layers[4]);
    EXPECT_EQ(card->TargetPosition, (Vec3{-100, 126, 0}));
    // IsBack changes as the flip begins, while the picture follows at its halfway point, so the
    // two disagree for a while.
    EXPECT_FALSE(card->IsBack());
    EXPECT_FALSE(card->CardFaceTransform->IsActiveSelf()); // still narrowing, back showing
    Run(0.1);
    EXPECT_TRUE(card->CardFaceTransform->IsActiveSelf());
    EXPECT_TRUE(card->IsOpening());
    Run(0.1);
    EXPECT_FALSE(card->IsOpening());
    EXPECT_EQ(card->CardFaceTransform->Scale, (Vec3{1, 1, 1}));
    // The flip narrows both sides in turn; a side left narrow would be invisible the next time it
    // is shown.
    EXPECT_EQ(card->CardBackImage->GetNode()->Scale, (Vec3{1, 1, 1}));
}

TEST_F(CardElementTest, DealRunsOnRealTime) {
    CardElement* card = MakeCard(dealLayer, CardSuit::Club, 3, {0, 400, 0}, /*back=*/true);
    card->CardColumn = 0;
    // With the time scale at 0, an animation on scaled time would never advance, so a landing
    // after 0.03 proves the deal ignores it.
    engine.TimeScale = 0;
    card->DealCard({-300, 126, 0}, 0.03f, 0, false);
    Run(0.03);
    EXPECT_EQ(card->GetNode()->Parent(), layers[0]);
    EXPECT_EQ(card->CurrentPosition(), (Vec3{-300, 126, 0}));
    EXPECT_TRUE(card->IsBack());
}

TEST_F(CardElementTest, FlipsToFaceDown) {
    // In place: the face narrows, then the back shows with its button off.
    CardElement* card = MakeCard(layers[Pile::Waste], CardSuit::Diamond, 9);
    card->IsSelecting = true;
    card->FromOpenToBack();
    Run(0.16);
    EXPECT_TRUE(card->IsBack());
    EXPECT_FALSE(card->IsSelecting);
    EXPECT_FALSE(card->BtnCardBack->Enabled);
    EXPECT_TRUE(card->CardBackImage->GetNode()->IsActiveSelf());
    EXPECT_EQ(card->CardFaceTransform->Scale, (Vec3{1, 1, 1}));

    // Moving back onto the stock.
    CardElement* drawn = MakeCard(layers[Pile::Waste], CardSuit::Club, 11, {150, 523, 0});
    // The column is set before the flip because it names the layer the card joins at the end.
    drawn->CardColumn = Pile::Stock;
    drawn->FromOpenToBack({306, 523, 0}, true);
    Run(0.1);
    EXPECT_TRUE(drawn->IsBack());
    EXPECT_EQ(drawn->CurrentPosition(), (Vec3{306, 523, 0}));
    // The card has reached the stock's place but still hangs in the waste layer; it changes layers
    // only in the second part of the flip.
    EXPECT_EQ(drawn->GetNode()->Parent(), layers[Pile::Waste]);
    Run(0.1);
    EXPECT_EQ(drawn->GetNode()->Parent(), layers[Pile::Stock]);
    EXPECT_EQ(drawn->CardBackImage->GetNode()->Scale.x, 1);
}

TEST_F(CardElementTest, HintGhostTakesNoTouchAndGoesAfterOneSecond) {
    Node* hintLayer = table->AddChild("CheckCardsTransform");
    CardElement* real = MakeCard(layers[1], CardSuit::Spade, 5, {0, 0, 0});
    int selections = 0;
    real->OnCardSelectedAction = [&](CardElement& card) {
        // Comparing addresses matters because the copy has the same suit and number as the real
        // card.
        EXPECT_EQ(&card, real);
        ++selections;
    };
    CardElement* ghost = real->MakeCopy(*hintLayer);
    ASSERT_NE(ghost, nullptr);
    EXPECT_FALSE(ghost->IsBack());
    ghost->HintInit(*hintLayer, {0, 0, 0}, {1, 1, 1}, true);
    EXPECT_EQ(ghost->HintImageEffect->Tint.a, 0);
    EXPECT_FALSE(ghost->HintImageEffect->Touchable);

    // The ghost destroys itself, so the test keeps its id and looks the node up instead of
    // following a pointer that may no longer be valid.
    const NodeId ghostId = ghost->GetNode()->Id();
    ghost->HintShow({200, 0, 0});
    // The ghost starts exactly over the real card, so this press reaches the real one only if the
    // ghost lets it through.
    Pointer(PointerPhase::Down, PixelsOf(*real->CardFaceTransform));
    Pointer(PointerPhase::Up, PixelsOf(*real->CardFaceTransform));
    EXPECT_EQ(selections, 1);

    Run(0.8);
    // Must be an ASSERT, since the next lines use the ghost, which has to be alive for that.
    ASSERT_NE(engine.FindNode(ghostId), nullptr);
    EXPECT_EQ(ghost->GetNode()->Position, (Vec3{200, 0, 0}));
    EXPECT_EQ(ghost->HintImageEffect->Tint.a, 1);
    // Together with the 0.8 above this completes the one second after which the ghost is gone.
    Run(0.2);
    EXPECT_EQ(engine.FindNode(ghostId), nullptr);
}

} // namespace
} // namespace corvella::testing
