// When the engine needs its next frame, and which frames change the picture: what lets a
// backend sleep while the table is still and draw only what changed.

#include "EngineFixture.h"

#include "engine/DrawList.h"
#include "engine/Http.h"
#include "engine/RedrawGate.h"
#include "engine/Text.h"
#include "engine/Tween.h"
#include "testing/FakeHttp.h"

#include <cmath>

namespace corvella::testing {
namespace {

using FrameScheduleTest = EngineTest;

TEST_F(FrameScheduleTest, NothingIsDueOnAStillTreeAndEachKindOfWorkAsksForItsTime) {
    Node& box = AddBox(engine.Root(), "Box", {0, 0}, {100, 100});
    Frames(2); // the new component's first step
    EXPECT_TRUE(std::isinf(engine.SecondsUntilNextFrame()));

    engine.GetTweens().MoveX(box, 50, 0.5f);
    EXPECT_EQ(engine.SecondsUntilNextFrame(), 0) << "a tween moves every frame";
    Frames(40);
    EXPECT_TRUE(std::isinf(engine.SecondsUntilNextFrame())) << "it ended";

    engine.StartRoutine(
        &box, [] { return Wait::Done(); }, Wait::RealSeconds(2));
    engine.StartRoutine(
        &box, [] { return Wait::Done(); }, Wait::GameSeconds(3));
    engine.Frame(0.5);
    EXPECT_NEAR(engine.SecondsUntilNextFrame(), 1.5, 1e-9) << "the nearer of the two timed waits";
    engine.TimeScale = 0.5f;
    engine.Frame(1.5); // the real wait is over; 2.5 - 0.75 game seconds are left
    EXPECT_NEAR(engine.SecondsUntilNextFrame(), 1.75 / 0.5, 1e-6) << "game seconds at half speed";
    engine.TimeScale = 1;
    engine.Frame(2);
    EXPECT_TRUE(std::isinf(engine.SecondsUntilNextFrame()));

    engine.StartRoutine(
        &box, [] { return Wait::Done(); }, Wait::Until([] { return false; }));
    EXPECT_EQ(engine.SecondsUntilNextFrame(), 0) << "a condition is looked at every frame";
}

TEST_F(FrameScheduleTest, InputAWakeRequestANewComponentAndAwaitedAnswersAskForFrames) {
    AddBox(engine.Root(), "Box", {0, 0}, {100, 100});
    Frames(2);
    Pointer(PointerPhase::Down, {0, 0});
    EXPECT_EQ(engine.SecondsUntilNextFrame(), 0);
    Frames(1);

    // Asked during a frame, a wake holds for the next frame only.
    struct Pulse : Component {
        double In = 0.25;
        void Update(float) override { GetEngine().WakeIn(In); }
    };
    Pulse* pulse = engine.Root().AddChild("Pulse")->AddComponent<Pulse>();
    EXPECT_EQ(engine.SecondsUntilNextFrame(), 0) << "made between frames: its first step is next";
    Frames(1);
    EXPECT_NEAR(engine.SecondsUntilNextFrame(), 0.25, 1e-9);
    pulse->Enabled = false;
    Frames(1);
    EXPECT_TRUE(std::isinf(engine.SecondsUntilNextFrame()));

    FakeHttp http;
    Services services;
    services.Network = &http;
    Engine networked(services);
    networked.Frame(1.0 / 60);
    http.AddRule({"", HttpResponse{200, HttpError::None, "", {}, "ok"}, 5});
    http.Get({"http://example.org/"}, [](const HttpResponse&) {});
    EXPECT_GT(networked.SecondsUntilNextFrame(), 0);
    EXPECT_LE(networked.SecondsUntilNextFrame(), 0.02) << "polled while an answer is awaited";
}

TEST_F(FrameScheduleTest, OnlyAFrameThatChangesThePictureIsDrawn) {
    Node& box = AddBox(engine.Root(), "Box", {0, 0}, {100, 100});
    Text* label = engine.Root().AddChild("Label")->AddComponent<Text>();
    label->Value = "00:00";
    DrawList list;
    RedrawGate gate;
    auto drawn = [&] {
        list.Build(engine.Root(), engine.GetCanvas());
        return gate.ShouldDraw(list);
    };
    EXPECT_TRUE(drawn()) << "the first picture";
    EXPECT_FALSE(drawn()) << "the same picture";

    struct Change {
        const char* What;
        std::function<void()> Make;
    };
    const Change changes[] = {
        {"moved", [&] { box.Position.x += 1; }},
        {"scaled", [&] { box.Scale.x = 1.5f; }},
        {"turned", [&] { box.Rotation = 10; }},
        {"tinted", [&] { box.GetComponent<Image>()->Tint.g = 0.5f; }},
        {"faded", [&] { box.Alpha = 0.5f; }},
        {"hidden", [&] { box.SetActive(false); }},
        {"shown", [&] { box.SetActive(true); }},
        {"a sprite", [&] { box.GetComponent<Image>()->Sprite = "GamePlay/slot"; }},
        {"a text, same length", [&] { label->Value = "00:01"; }},
        {"a text's look", [&] { label->Bold = true; }},
        {"a new node",
         [&] {
             AddBox(engine.Root(), "More", {10, 10}, {5, 5});
         }},
    };
    for (const Change& change : changes) {
        change.Make();
        EXPECT_TRUE(drawn()) << change.What;
        EXPECT_FALSE(drawn()) << change.What << ", then still";
    }
    gate.Invalidate();
    EXPECT_TRUE(drawn()) << "a window that lost its picture draws it again";
    EXPECT_EQ(gate.Drawn(), 13u);
}

} // namespace
} // namespace corvella::testing

namespace corvella::testing {
namespace {

// A dialog growing in: what lies under the growing node asks for textures of its end size
// (so the animation makes them once), an overshoot past the end keeps them, and nothing is
// drawn of a node whose component has not set up how it first looks.
TEST(DrawListGrowthTest, ItemsUnderAScaleTweenAskForTheirEndSizeAndUnreadyNodesDrawNothing) {
    struct Case {
        float Now;
        float To;
        float RasterScale;
    };
    const Case cases[] = {
        {0.25f, 1, 4},       // a quarter of the way: the end is four times larger
        {1, 1, 1},           // at rest
        {1.1f, 1, 1 / 1.1f}, // overshooting: the end's texture, a little enlarged
        {0.001f, 1, 64},     // from nothing: bounded
        {0.5f, 0, 1},        // shrinking to nothing: the textures of its start
    };
    for (const Case& c : cases) {
        Engine engine{Services{}};
        Node& box = *engine.Root().AddChild("Box");
        box.Scale = {c.Now, c.Now, 1};
        Node& picture = *box.AddChild("Picture");
        picture.Size = {100, 100};
        picture.AddComponent<Image>();
        engine.GetTweens().ScaleTo(box, Vec3{c.To, c.To, 1}, 1.0f);
        DrawList list;
        list.Build(engine.Root(), engine.GetCanvas(), &engine.GetTweens());
        ASSERT_EQ(list.Items().size(), 1u) << c.Now;
        EXPECT_NEAR(list.Items()[0].RasterScale, c.RasterScale, 1e-4) << c.Now << " to " << c.To;
        list.Build(engine.Root(), engine.GetCanvas());
        EXPECT_EQ(list.Items()[0].RasterScale, 1) << "without the tweens nothing is scaled";
    }

    struct Unready : Component {
        bool ReadyToDraw() const override { return false; }
    };
    Engine engine{Services{}};
    Node& dialog = *engine.Root().AddChild("Dialog");
    dialog.AddComponent<Unready>();
    Node& picture = *dialog.AddChild("Picture");
    picture.Size = {100, 100};
    picture.AddComponent<Image>();
    DrawList list;
    list.Build(engine.Root(), engine.GetCanvas());
    EXPECT_TRUE(list.Items().empty());
}

// A sliced picture's corners are drawn at their size in layout units, scaled as the node is.
TEST(DrawListGrowthTest, ASlicedPicturesCornersScaleWithTheNode) {
    Engine engine{Services{}};
    Node& box = *engine.Root().AddChild("Box");
    box.Scale = {0.5f, 0.5f, 1};
    Node& frame = *box.AddChild("Frame");
    frame.Size = {600, 400};
    Image* image = frame.AddComponent<Image>();
    image->Sprite = "Common/panel_bg";
    image->SliceBorder = 44;
    image->SliceSpan = 120;
    DrawList list;
    list.Build(engine.Root(), engine.GetCanvas());
    ASSERT_EQ(list.Items().size(), 1u);
    const float pixelsPerUnit = engine.GetCanvas().ScaleFactor() * 0.5f;
    EXPECT_FLOAT_EQ(list.Items()[0].SliceBorder, 44 * pixelsPerUnit);
    EXPECT_FLOAT_EQ(list.Items()[0].SliceShare, 44.0f / 120);
    EXPECT_FLOAT_EQ(list.Items()[0].Size.x, 600 * pixelsPerUnit);
}

} // namespace
} // namespace corvella::testing
