/*
 * Checks where slots and cards stand for different screen shapes, densities and hands, and that
 * cards follow when the layout changes during play. Most tests open a position, change the screen
 * or a setting, let some frames run, and compare positions in layout units. Slots move at once
 * while cards may still be sliding, so card positions are mostly read after a short Run.
 * Orientation is kept between tables, so a test that opens several in a loop forgets it before
 * each.
 */
#include "TableFixture.h"

namespace corvella::testing {
namespace {

using LayoutTableTest = TableTest;

// Puts cards in the stock, the waste, two foundations and three columns, so a layout change has
// something to move in each kind of pile. A # marks a face-down card, and the last card of a list
// is the top one.
Position Spread() {
    Position p;
    p.Stock = "9D 8D";
    p.Waste = "2C 3C 4C 5C";
    p.Columns = {"#KS QH", "#KH #QC JD", "", "", "", "", "TS"};
    p.Foundations = {"AH", "AS 2S", "", ""};
    return p;
}

// The two bars drop by 60 units together, from -20 to -80 and from -640 to -700. The last two
// sizes share one ratio, which shows that the shape decides and not the pixel count.
TEST_F(LayoutTableTest, LongScreensLowerTheTopAndMiddleBarsInPortrait) {
    struct Case {
        int Width, Height;
        float Top, Middle;
    } cases[] = {
        {1080, 2340, -80, -700}, // ratio 2.17
        {1080, 1920, -20, -640}, // ratio 1.78
        {720, 1280, -20, -640},
    };
    for (const Case& c : cases) {
        GameData::ResetInstance();
        ForgetTableOrientation();
        Resize(c.Width, c.Height);
        OpenAt(Spread());
        EXPECT_FLOAT_EQ(table->TopUITransform->Position.y, c.Top) << c.Width << "x" << c.Height;
        EXPECT_FLOAT_EQ(table->MiddleUITransform->Position.y, c.Middle) << c.Width << "x" << c.Height;
        scene->Destroy();
        Frame();
    }
}

TEST_F(LayoutTableTest, PortraitLayoutPlacesEverySlot) {
    OpenAt(Spread());
    for (int k = 0; k < 7; ++k) {
        EXPECT_FLOAT_EQ(table->dealcardbgground[static_cast<size_t>(k)]->Position.y, 360);
        // Columns stand 100 apart, from -300 to 300, and the foundations take the x of the first
        // four.
        EXPECT_FLOAT_EQ(table->dealcardbgground[static_cast<size_t>(k)]->Position.x,
                        -300.0f + 100.0f * static_cast<float>(k));
    }
    for (int f = 0; f < 4; ++f) {
        Vec3 slot = table->cardCollectionbgground[static_cast<size_t>(f)]->Position;
        EXPECT_FLOAT_EQ(slot.x, table->dealcardbgground[static_cast<size_t>(f)]->Position.x);
        EXPECT_FLOAT_EQ(slot.y, 523);
    }
    EXPECT_EQ(table->initCardPos, (Vec3{306, 523, 0}));
    EXPECT_EQ(table->openCardPos, (Vec3{150, 523, 0}));
    EXPECT_FLOAT_EQ(table->DealAreaIntervalX, 100);
    EXPECT_FLOAT_EQ(table->undoTransform->Position.x, 300);
    EXPECT_TRUE(table->bottomImage->Enabled);
}

TEST_F(LayoutTableTest, TurningToLandscapeMovesSlotsAndCardsKeepingEachColumnsSpacing) {
    OpenAt(Spread());
    // Measured before the turn, from the column's first card to its third; it is negative because
    // cards run downwards. The turn may move the column but must keep this distance.
    const float spacing =
        table->DealCardTotalList[1][2]->CurrentPosition().y - table->DealCardTotalList[1][0]->CurrentPosition().y;
    Resize(2400, 1080);
    Run(0.2);
    ASSERT_TRUE(table->IsLandscape());
    EXPECT_EQ(engine->GetCanvas().ReferenceResolution(), Canvas::LandscapeReference);
    // The foundation strip keeps its top and closes up to clear the bottom bar (top y 70).
    const float step = (550 - 140) / 3.0f;
    for (int f = 0; f < 4; ++f) {
        Vec3 slot = table->cardCollectionbgground[static_cast<size_t>(f)]->Position;
        EXPECT_FLOAT_EQ(slot.x, -580);
        EXPECT_NEAR(slot.y, 550 - step * static_cast<float>(f), 1e-3);
    }
    EXPECT_EQ(table->BtnResetBackCards->Position, (Vec3{532, 314, 0}));
    EXPECT_EQ(table->VegasSpriteGo->Position, (Vec3{532, 314, 0}));
    EXPECT_EQ(table->OpenCardAreaTransform->Position, (Vec3{528, 515, 0}));
    EXPECT_FLOAT_EQ(table->settingTransform->Position.x, -580);
    EXPECT_FALSE(table->bottomImage->Enabled);

    // Cards follow: columns as a whole, foundations, stock and the waste fan.
    const auto& column = table->DealCardTotalList[1];
    // The whole column shifts by its first card, from 360 to 530.
    EXPECT_FLOAT_EQ(column[0]->CurrentPosition().y, 530);
    EXPECT_FLOAT_EQ(column[2]->CurrentPosition().y - column[0]->CurrentPosition().y, spacing);
    EXPECT_NEAR(table->CollectCardTotalList[1][1]->CurrentPosition().y, 550 - step, 1e-3);
    for (const CardElement* card : table->WashedCardsList) EXPECT_EQ(card->CurrentPosition(), (Vec3{532, 314, 0}));
    // The fan is 30 units a step: the top card at 558, the next at 528, and the oldest of the four
    // at 498.
    EXPECT_FLOAT_EQ(table->OpenCardsList[3]->CurrentPosition().x, 558);
    EXPECT_FLOAT_EQ(table->OpenCardsList[2]->CurrentPosition().x, 528);
    EXPECT_FLOAT_EQ(table->OpenCardsList[0]->CurrentPosition().x, 498);

    // Turning back must restore the portrait places exactly, with nothing left over from the
    // landscape offsets.
    Resize(720, 1280);
    Run(0.2);
    EXPECT_FALSE(table->IsLandscape());
    EXPECT_FLOAT_EQ(column[0]->CurrentPosition().y, 360);
    EXPECT_EQ(table->CollectCardTotalList[1][1]->CurrentPosition(), (Vec3{-200, 523, 0}));
}

TEST_F(LayoutTableTest, TheFirstFrameDrawnAfterATurnShowsTheNewLayout) {
    OpenAt(Spread());
    Resize(1280, 720);
    Vec3 drawn{};
    // The position is read inside the draw callback. Read after the frame, it would also pass if
    // the layout were changed too late and one frame were drawn with the old one.
    engine->Frame(1.0 / 60, [&] { drawn = table->BtnResetBackCards->Position; });
    EXPECT_EQ(drawn, (Vec3{532, 314, 0}));
}

TEST_F(LayoutTableTest, FollowingTheDeviceAWideScreenStartsInLandscape) {
    // Resized before the table opens, so there is no portrait layout to turn from and the first
    // layout must already be the wide one.
    Resize(1280, 720);
    OpenAt(Spread());
    EXPECT_TRUE(table->IsLandscape());
    EXPECT_EQ(engine->GetCanvas().ReferenceResolution(), Canvas::LandscapeReference);
    EXPECT_EQ(table->BtnResetBackCards->Position, (Vec3{532, 314, 0}));
}

TEST_F(LayoutTableTest, ARotationPutsALiftedRunBackFirst) {
    OpenAt(Spread());
    Vec2 from = CardPixels("QH");
    Pointer(PointerPhase::Down, from);
    Frame();
    // Four small moves rather than one jump, so the press becomes a drag and the run is lifted.
    for (int i = 1; i <= 4; ++i) {
        Pointer(PointerPhase::Move, from + Vec2{0, -20.0f * static_cast<float>(i)});
        Frame();
    }
    ASSERT_EQ(table->SelectedCardsList.size(), 1u);
    Resize(2400, 1080);
    Frame();
    EXPECT_TRUE(table->SelectedCardsList.empty());
    EXPECT_EQ(Column(0), "#KS QH");
    // The finger is released only after the turn. The run is already back, so this late release
    // must not drop it anywhere.
    Pointer(PointerPhase::Up, from);
    Run(0.2);
    EXPECT_EQ(Column(0), "#KS QH");
    // The column starts at 530 in landscape, and one face-down card above takes a step of 10.
    EXPECT_FLOAT_EQ(table->DealCardTotalList[0][1]->CurrentPosition().y, 520);
}

TEST_F(LayoutTableTest, OnAPhoneAResumedColumnSpreadsAndACardSentThereLandsAtItsStep) {
    // 360 dp across: face-up strips of 32 dp are 64 units, wider than the 40 the game was
    // stored with.
    screen.SetDpi(320);
    Position p;
    p.Waste = "JC";
    p.Columns = {"#2S KS QH", "", "", "", "", "", ""};
    OpenAt(p);
    const auto& column = table->DealCardTotalList[0];
    // The face-down 2S takes 10 units from 360, which puts KS at 350; the face-up KS then takes
    // 64, which puts QH at 286.
    EXPECT_FLOAT_EQ(column[1]->TargetPosition.y, 350);
    EXPECT_FLOAT_EQ(column[2]->TargetPosition.y, 350 - 64);

    TapCard("JC");
    ASSERT_EQ(Column(0), "#2S KS QH JC");
    // The target is read straight after the tap, so the wider step must be known when the move
    // begins. JC aims for 222, and the later check finds it resting there.
    EXPECT_FLOAT_EQ(column[3]->TargetPosition.y, 350 - 128); // straight to its place, no second slide
    Run(0.3);
    EXPECT_EQ(column[3]->CurrentPosition(), (Vec3{-300, 350 - 128, 0}));
}

TEST_F(LayoutTableTest, OnATabletTheTableGrowsAndAHeldCardStaysUnderTheFinger) {
    screen.SetDpi(320);
    Resize(1536, 2048);
    Position p;
    p.Columns = {"#KS QH", "", "", "", "", "", ""};
    OpenAt(p);
    // ApplyVector turns a direction, not a point, so this is how long one unit of the pile's frame
    // is on the canvas.
    const float unit = table->DealCardTotalList[0][1]->GetNode()->CanvasTransform().ApplyVector({1, 0}).x;
    EXPECT_GT(unit, 1.25f) << "the piles' frame grows by a quarter or more on a 3:4 tablet";
    EXPECT_LE(unit, 1.5f);

    const Vec2 from = CardPixels("QH");
    Pointer(PointerPhase::Down, from);
    Frame();
    const Vec2 to = from + Vec2{240, 300};
    for (int i = 1; i <= 4; ++i) {
        Pointer(PointerPhase::Move, from + (to - from) * (static_cast<float>(i) / 4));
        Frame();
    }
    ASSERT_EQ(table->SelectedCardsList.size(), 1u);
    const Vec2 held = CardPixels("QH");
    // The card must travel as far as the finger. If the drag ignored the frame's scale of over
    // 1.25, 240 pixels would move the card by 300 or more.
    EXPECT_NEAR(held.x - from.x, 240, 1);
    EXPECT_NEAR(held.y - from.y, 300, 1);
    Pointer(PointerPhase::Up, to);
    Run(0.3);
}

TEST_F(LayoutTableTest, ForTheLeftHandTheTopRowChangesSidesAtOnceAndDropsStillFindTheirPiles) {
    Position p = Spread();
    // The 2H is on top and must go first; the 3H is then free for the second drop, after the turn.
    p.Waste = "3H 2H";
    OpenAt(p);
    PermanentData::Instance().LeftHandOn = true;
    table->RefreshHandedness();
    // Slots are compared with no frame in between, so RefreshHandedness must place them itself.
    // Only the sign of x changes: 306 becomes -306 and 150 becomes -150.
    EXPECT_EQ(table->BtnResetBackCards->Position, (Vec3{-306, 523, 0}));
    EXPECT_EQ(table->OpenCardAreaTransform->Position, (Vec3{-150, 523, 0}));
    EXPECT_FLOAT_EQ(table->cardCollectionbgground[0]->Position.x, 300); // turned about the middle
    EXPECT_FLOAT_EQ(table->dealcardbgground[0]->Position.x, -300);      // the columns keep their order
    Run(0.2);
    EXPECT_FLOAT_EQ(table->WashedCardsList.back()->CurrentPosition().x, -306) << "the stock moved with its slot";
    EXPECT_FLOAT_EQ(table->CollectCardTotalList[1].back()->CurrentPosition().x, 200);

    // The first foundation is now at x 300. The drop succeeds only if the target search uses the
    // mirrored slots too.
    DragCardTo("2H", Pile::FirstFoundation);
    Run(0.3);
    EXPECT_EQ(Foundation(0), "AH 2H");

    Resize(2400, 1080);
    Run(0.2);
    EXPECT_GT(table->cardCollectionbgground[0]->Position.x, 500) << "the landscape strip is on the right";
    EXPECT_LT(table->BtnResetBackCards->Position.x, -500);
    DragCardTo("3H", Pile::FirstFoundation);
    Run(0.3);
    EXPECT_EQ(Foundation(0), "AH 2H 3H");
}

} // namespace
} // namespace corvella::testing
