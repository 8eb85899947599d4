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
