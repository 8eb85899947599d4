#include "TableFixture.h"

#include "engine/Button.h"
#include "engine/Image.h"
#include "table/ElementDoubleClick.h"
#include "table/ElementPress.h"

namespace corvella::testing {
namespace {

// A column of three face-up cards whose press handler selects the pressed card and every
// card above it, as the controller does.
class CardInputTest : public CardViewTest {
protected:
    void LayColumn() {
        for (int i = 0; i < 3; ++i) {
            CardElement* card = MakeCard(layers[2], CardSuit::Heart, 9 - i, {0, -40.0f * static_cast<float>(i), 0});
            card->CardColumn = 2;
            card->OnCardSelectedAction = [this, i](CardElement&) {
                selected.assign(column.begin() + i, column.end());
                ++selections;
            };
            card->OnCardReleasedAction = [this](CardElement& released) { releases.push_back(&released); };
            column.push_back(card);
        }
    }
    // The top 40-unit strip of a column card, where a player touches it.
    Vec2 StripOf(const CardElement& card) {
        return engine.GetCanvas().LayoutToPixels(card.CardFaceTransform->CanvasPosition() + Vec2{0, 44});
    }

    std::vector<CardElement*> column;
    std::vector<CardElement*> releases;
    int selections = 0;
};

TEST_F(CardInputTest, DragMovesTheSelectionByLayoutUnits) {
    // Landscape on 2400 x 1080 pixels: 720 / 1080 layout units per pixel.
    engine.GetCanvas().SetReferenceResolution(Canvas::LandscapeReference);
    engine.SetScreenSize(2400, 1080);
    LayColumn();
    const Vec2 press = StripOf(*column[1]);

    Pointer(PointerPhase::Down, press);
    EXPECT_EQ(selections, 1);
    ASSERT_EQ(selected.size(), 2u);
    // Past the 10-pixel threshold: the first step carries all the movement since the press.
    Pointer(PointerPhase::Move, press + Vec2{12, 0});
    EXPECT_TRUE(column[1]->DragThisCard);
    EXPECT_NEAR(column[1]->CurrentPosition().x, 8, 1e-4);
    EXPECT_NEAR(column[2]->CurrentPosition().x, 8, 1e-4);
    Pointer(PointerPhase::Move, press + Vec2{150, -30});
    EXPECT_NEAR(column[1]->CurrentPosition().x, 100, 1e-3);
    EXPECT_NEAR(column[1]->CurrentPosition().y, -40 + 20, 1e-3);
    EXPECT_NEAR(column[2]->CurrentPosition().y, -80 + 20, 1e-3);
    EXPECT_EQ(column[0]->CurrentPosition(), (Vec3{0, 0, 0})); // not selected
    EXPECT_EQ(column[1]->GetNode()->Position, column[1]->CurrentPosition());
    EXPECT_FLOAT_EQ(ElementDrag::ratio, 720.0f / 1080.0f);

    // Released far away: the pressed card still hears it.
    Pointer(PointerPhase::Up, {2300, 1000});
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_EQ(releases[0], column[1]);
    EXPECT_FALSE(column[1]->CardDragHandler->IsDragging());
}

TEST_F(CardInputTest, PressAndReleaseInPlaceIsATap) {
    LayColumn();
    const Vec2 press = StripOf(*column[2]);
    Pointer(PointerPhase::Down, press);
    EXPECT_TRUE(column[2]->CardDragHandler->IsDragging());
    Pointer(PointerPhase::Move, press + Vec2{4, 3}); // under the drag threshold
    Pointer(PointerPhase::Up, press + Vec2{4, 3});
    EXPECT_FALSE(column[2]->DragThisCard);
    EXPECT_EQ(column[2]->CurrentPosition(), (Vec3{0, -80, 0}));
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_EQ(releases[0], column[2]);
}

TEST_F(CardInputTest, DragWithNothingSelectedOnlyMarksTheCard) {
    LayColumn();
    column[2]->OnCardSelectedAction = nullptr; // the controller took nothing
    const Vec2 press = StripOf(*column[2]);
    Pointer(PointerPhase::Down, press);
    Pointer(PointerPhase::Move, press + Vec2{60, 0});
    EXPECT_TRUE(column[2]->DragThisCard);
    EXPECT_EQ(column[2]->CurrentPosition(), (Vec3{0, -80, 0}));
}

TEST_F(CardInputTest, AMovingCardCannotBeTaken) {
    LayColumn();
    column[2]->MoveToTarget({0, -80, 0}, 0.15f);
    const Vec2 press = StripOf(*column[2]);
    Pointer(PointerPhase::Down, press);
    Pointer(PointerPhase::Up, press);
    EXPECT_EQ(selections, 0);
    Run(0.15);
    Pointer(PointerPhase::Down, press);
    EXPECT_EQ(selections, 1);
}

TEST_F(CardInputTest, PressGrowsTheFaceAndReleaseSetsItBack) {
    LayColumn();
    const Vec2 press = StripOf(*column[2]);
    Pointer(PointerPhase::Down, press);
    EXPECT_FLOAT_EQ(column[2]->CardFaceTransform->Scale.x, column[2]->BtnCardFace->PressScale);
    Pointer(PointerPhase::Up, press);
    EXPECT_EQ(column[2]->CardFaceTransform->Scale, (Vec3{1, 1, 1}));
}

TEST_F(CardInputTest, BackClickOnlyWhereTheButtonIsOn) {
    CardElement* top = MakeCard(layers[Pile::Stock], CardSuit::Club, 1, {306, 523, 0}, /*back=*/true);
    int presses = 0;
    top->OnCardBackPressedAction = [&](CardElement& card) {
        EXPECT_EQ(&card, top);
        ++presses;
    };
    const Vec2 at = PixelsOf(*top->GetNode());
    Pointer(PointerPhase::Down, at);
    Pointer(PointerPhase::Up, at);
    EXPECT_EQ(presses, 1);
    top->BtnCardBack->Enabled = false;
    Pointer(PointerPhase::Down, at);
    Pointer(PointerPhase::Up, at);
    EXPECT_EQ(presses, 1);
}

TEST_F(CardViewTest, DoubleClickWindowIsThreeTenthsOfASecondBetweenTheClicksOwnTimes) {
    Node* background = table->AddChild("BackGroundImage");
    background->SetSiblingIndex(0);
    background->AnchorMin = {0, 0};
    background->AnchorMax = {1, 1};
    background->AddComponent<Image>();
    auto* detector = background->AddComponent<ElementDoubleClick>();
    int doubles = 0;
    detector->OnDoubleClickAction = [&] { ++doubles; };
    const Vec2 at = {360, 640};
    auto click = [&](double time) {
        engine.Input().QueuePointer(PointerPhase::Down, at, time);
        engine.Input().QueuePointer(PointerPhase::Up, at, time);
    };

    struct Case {
        double Gap;          // input time from click to click
        double FrameBetween; // a frame of this many seconds between them; 0: both in one frame
        int Doubles;
    };
    const Case cases[] = {
        {0.29, 0.01, 1}, {0.31, 0.01, 0}, {0.29, 0, 1}, {0.31, 0, 0}, // in one frame: the input times still decide
        {0.1, 1.0, 1},                                                // a stalled frame between two quick taps
        {-0.1, 0, 0},                                                 // input time that went back
    };
    double time = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.Gap << " s, frame " << c.FrameBetween);
        doubles = 0;
        time += 10; // any window long closed
        click(time);
        if (c.FrameBetween > 0) engine.Frame(c.FrameBetween);
        click(time + c.Gap);
        engine.Frame(0.01);
        EXPECT_EQ(doubles, c.Doubles);
        // After a double the window is closed; after a miss the second click opened one.
        EXPECT_EQ(detector->click, c.Doubles == 0);
    }
    // A third click after a double opens a new window instead of raising again.
    time += 10;
    for (double offset : {0.0, 0.05, 0.1}) click(time + offset);
    engine.Frame(0.01);
    EXPECT_EQ(doubles, 1);
    EXPECT_TRUE(detector->click);
}

} // namespace
} // namespace corvella::testing
