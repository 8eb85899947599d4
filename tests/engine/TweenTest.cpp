/*
 * Checks when tweens start, advance, end and call back, and which values they leave behind. Each
 * test makes nodes under the engine's root, starts tweens through the engine's Tweens object,
 * steps by fixed frames and compares positions, tints and recorded calls. Halfway values are
 * compared with a tolerance but end values exactly, since a finished tween has to leave the very
 * number it was given.
 */
#include "engine/Tween.h"

#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvella {
namespace {

class TweenTest : public ::testing::Test {
protected:
    Node& Make(const std::string& name) { return *engine.Root().AddChild(name); }
    // Times in these tests are frames times dt: with the default, Run(5) is half a second.
    void Run(int frames, double dt = 0.1) {
        for (int i = 0; i < frames; ++i) engine.Frame(dt);
    }

    // Declaration order matters: the engine is built from services, and tweens refers into the
    // engine.
    Services services;
    Engine engine{services};
    Tweens& tweens = engine.GetTweens();
};

// Frames of 0.1 s make the delay five frames and the move ten, so the end falls in frame 15.
// Linear progress gives 2.1 + 8.2 × 0.5 = 6.2 at 1.0 s and 2.1 + 8.2 × 0.9 = 9.48 at 1.4 s.
TEST_F(TweenTest, DelayCapturesTheStartLateAndEndsExactlyOnce) {
    Node& card = Make("card");
    int starts = 0;
    std::vector<uint64_t> completedInFrame;
    // 2.1 → 10.3 is a pair where a plain lerp at 1 misses the end by an ulp.
    tweens.Move(card, {10.3f, 0, 0}, 1).SetDelay(0.5f).SetEase(Ease::Linear).OnStart([&] { ++starts; }).OnComplete([&] {
        completedInFrame.push_back(engine.FrameCount());
    });

    Run(2);
    EXPECT_EQ(card.Position, (Vec3{0, 0, 0}));
    card.Position = {2.1f, 0, 0}; // moved during the delay: the tween must start from here
    Run(2);
    EXPECT_EQ(card.Position, (Vec3{2.1f, 0, 0}));
    EXPECT_EQ(starts, 0);

    Run(1); // 0.5 s: the delay is over, progress 0
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(card.Position, (Vec3{2.1f, 0, 0}));
    Run(5); // 1.0 s: halfway
    EXPECT_NEAR(card.Position.x, 6.2, 1e-4);
    Run(4); // 1.4 s
    EXPECT_NEAR(card.Position.x, 9.48, 1e-4);
    EXPECT_TRUE(completedInFrame.empty());
    EXPECT_TRUE(tweens.IsTweening(card));

    Run(1); // 1.5 s: the end, exactly, with its end step in this frame
    EXPECT_EQ(card.Position, (Vec3{10.3f, 0, 0}));
    EXPECT_EQ(completedInFrame, std::vector<uint64_t>{15});
    Run(3);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(completedInFrame.size(), 1u);
    EXPECT_FALSE(tweens.IsTweening(card));
    EXPECT_EQ(tweens.Count(), 0u);

    // No duration: done in the frame its delay ends; From overrides the node's value.
    bool done = false;
    // Alpha is still 1 after the first frame, so the From value is held back until the delay ends;
    // with no duration, 0.25 is then reached within that same frame.
    tweens.FadeGroup(card, 0.25f, 0).SetDelay(0.2f).From(0.5f).OnComplete([&] { done = true; });
    Run(1);
    EXPECT_EQ(card.Alpha, 1.0f);
    Run(1);
    EXPECT_TRUE(done);
    EXPECT_EQ(card.Alpha, 0.25f);
}

TEST_F(TweenTest, TweensEndingInOneFrameRunOldestFirst) {
    Node& a = Make("a");
    Node& b = Make("b");
    std::vector<std::string> order;
    // The newer one reaches its end earlier within the frame; creation order still rules,
    // and on a shared property the newer end value is the one left standing.
    tweens.Move(a, {1, 0, 0}, 0.3f).OnComplete([&] { order.push_back("old"); });
    tweens.Move(b, {0, 1, 0}, 0.25f).OnComplete([&] { order.push_back("new b"); });
    tweens.Move(a, {2, 0, 0}, 0.22f).OnComplete([&] { order.push_back("new a"); });
    // After 0.2 s none of the durations 0.3, 0.25 and 0.22 has passed; the third frame ends all
    // three tweens.
    Run(2);
    EXPECT_TRUE(order.empty());
    Run(1);
    EXPECT_EQ(order, (std::vector<std::string>{"old", "new b", "new a"}));
    EXPECT_EQ(a.Position, (Vec3{2, 0, 0}));
    EXPECT_EQ(b.Position, (Vec3{0, 1, 0}));
}

TEST_F(TweenTest, RealTimeTweensIgnoreTheTimeScale) {
    Node& real = Make("real");
    Node& game = Make("game");
    tweens.MoveX(real, 10, 1).SetEase(Ease::Linear).SetRealTime();
    tweens.MoveX(game, 10, 1).SetEase(Ease::Linear);
    engine.TimeScale = 0;
    Run(1, 0.5);
    EXPECT_NEAR(real.Position.x, 5, 1e-4);
    EXPECT_EQ(game.Position.x, 0.0f);
    Run(1, 0.5);
    EXPECT_EQ(real.Position.x, 10.0f);
    EXPECT_FALSE(tweens.IsTweening(real));
    EXPECT_EQ(game.Position.x, 0.0f);
    EXPECT_TRUE(tweens.IsTweening(game));

    // The game tween stood still at scale zero and goes on from there: 0.5 s at half speed is a
    // quarter of its one second, and 10 × 0.25 = 2.5.
    engine.TimeScale = 0.5f;
    Run(1, 0.5);
    EXPECT_NEAR(game.Position.x, 2.5, 1e-4);
}

// Each case stops a move that is halfway and a fade still in its delay. Completing puts both at
// their end, with or without callbacks; killing leaves x at 2 and alpha at 1.
TEST_F(TweenTest, CompleteJumpsToTheEndAndKillStopsWhereItStands) {
    enum class Stop { CompleteWithEndSteps, CompleteQuietly, Kill };
    struct Case {
        Stop how;
        bool atEnd;
        bool endSteps;
    };
    for (const Case c : {Case{Stop::CompleteWithEndSteps, true, true}, Case{Stop::CompleteQuietly, true, false},
                         Case{Stop::Kill, false, false}}) {
        SCOPED_TRACE(static_cast<int>(c.how));
        Node& node = Make("node");
        node.AddComponent<Image>();
        Node& other = Make("other");
        std::vector<std::string> calls;
        tweens.Move(node, {4, 0, 0}, 1).SetEase(Ease::Linear).OnComplete([&] { calls.push_back("move end"); });
        tweens.MoveX(other, 3, 1); // another node's tween is left alone
        tweens.Fade(node, 0, 1)
            .SetDelay(5) // not started yet: Complete runs its start step too
            .OnStart([&] { calls.push_back("fade start"); })
            .OnComplete([&] { calls.push_back("fade end"); });
        Run(5);
        ASSERT_NEAR(node.Position.x, 2, 1e-4);

        if (c.how == Stop::Kill) tweens.Kill(node);
        else tweens.Complete(node, c.how == Stop::CompleteWithEndSteps);

        EXPECT_FALSE(tweens.IsTweening(node));
        EXPECT_TRUE(tweens.IsTweening(other));
        if (c.atEnd) {
            EXPECT_EQ(node.Position.x, 4.0f);
        } else {
            EXPECT_NEAR(node.Position.x, 2, 1e-4);
        }
        EXPECT_EQ(node.GetComponent<Image>()->Tint.a, c.atEnd ? 0.0f : 1.0f);
        const std::vector<std::string> expected =
            c.endSteps ? std::vector<std::string>{"move end", "fade start", "fade end"} : std::vector<std::string>{};
        EXPECT_EQ(calls, expected);
        // This is 6 s, as long as the fade's 5 s delay and 1 s run together, so a tween that was
        // still alive would have called back or moved the node by now.
        Run(60);
        EXPECT_EQ(calls, expected);
        if (c.atEnd) {
            EXPECT_EQ(node.Position.x, 4.0f);
        } else {
            EXPECT_NEAR(node.Position.x, 2, 1e-4);
        }
        node.Destroy();
        other.Destroy();
        Run(1);
    }
}

// Complete ends the tweens that exist when it is called. In the first half, a second Complete
// inside the end step ends the chained move too, giving 9. In the second half nothing does, so x
// stops at 1 and the chained move to 0 is halfway, at 0.5, after five frames.
TEST_F(TweenTest, CompleteLeavesTweensStartedByItsOwnEndStepsRunning) {
    Node& node = Make("node");
    int chained = 0;
    tweens.MoveX(node, 5, 1).OnComplete([&] {
        tweens.MoveX(node, 9, 1).SetEase(Ease::Linear).OnComplete([&] { ++chained; });
        tweens.Complete(node); // a call of its own: it does see the chained tween
    });
    tweens.Complete(node);
    EXPECT_EQ(node.Position.x, 9.0f);
    EXPECT_EQ(chained, 1);

    tweens.MoveX(node, 1, 1).OnComplete([&] { tweens.MoveX(node, 0, 1).SetEase(Ease::Linear); });
    tweens.Complete(node);
    EXPECT_EQ(node.Position.x, 1.0f);
    EXPECT_TRUE(tweens.IsTweening(node));
    EXPECT_EQ(tweens.Count(), 1u);
    Run(5);
    EXPECT_NEAR(node.Position.x, 0.5, 1e-4);
}

TEST_F(TweenTest, DestroyedNodesEndTheirTweensSilently) {
    Node& parent = Make("parent");
    Node& self = Make("self");
    Node& child = *parent.AddChild("child");
    int calls = 0;
    tweens.Move(self, {5, 5, 0}, 1).OnComplete([&] { ++calls; });
    // Destroying the parent has to end the child's tween too; with the 0.5 s delay even its start
    // step is still to come.
    tweens.Move(child, {5, 5, 0}, 1).OnStart([&] { ++calls; }).SetDelay(0.5f).OnComplete([&] { ++calls; });
    Run(2);
    self.Destroy();
    parent.Destroy();
    EXPECT_EQ(tweens.Count(), 2u); // still there until the next step notices
    Run(20);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(tweens.Count(), 0u);

    // Destroyed from inside a step by an older tween's end step.
    Node& victim = Make("victim");
    Node& killer = Make("killer");
    // Both moves end in this frame. The killer's is older and runs first, so the victim has to be
    // checked during the walk and not just before it.
    tweens.MoveX(killer, 1, 0.1f).OnComplete([&] { victim.Destroy(); });
    tweens.MoveX(victim, 1, 0.1f).OnComplete([&] { ++calls; });
    Run(1);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(tweens.Count(), 0u);
}

TEST_F(TweenTest, EndStepsMayStopStartAndCompleteOthersDuringTheWalk) {
    Node& a = Make("a");
    Node& b = Make("b");
    Node& c = Make("c");
    std::vector<std::string> calls;
    TweenId later = 0;
    // The lambda captures later by reference because that id is not known until b's tween is made
    // below.
    tweens.MoveX(a, 1, 0.1f).SetEase(Ease::Linear).OnComplete([&] {
        calls.push_back("a");
        tweens.Kill(later); // would also end this frame
        tweens.Complete(c); // ends c now, once
        tweens.MoveX(a, 3, 0.2f).SetEase(Ease::Linear).OnComplete([&] { calls.push_back("a2"); });
    });
    later = tweens.MoveX(b, 1, 0.1f).OnComplete([&] { calls.push_back("b"); }).Id();
    tweens.MoveX(c, 1, 5).OnComplete([&] { calls.push_back("c"); });
    Node& d = Make("d");
    TweenId self = 0;
    // The start step runs before the first value is written, so a tween that kills itself there
    // leaves d at 0 and calls no end step.
    self = tweens.MoveX(d, 1, 0.1f).OnStart([&] { tweens.Kill(self); }).OnComplete([&] { calls.push_back("d"); }).Id();

    Run(1);
    EXPECT_EQ(d.Position.x, 0.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(c.Position.x, 1.0f);
    // The tween created in the walk joined after it: it has not advanced yet.
    EXPECT_EQ(a.Position.x, 1.0f);
    EXPECT_EQ(tweens.Count(), 1u);
    EXPECT_TRUE(tweens.IsTweening(a));
    Run(1);
    EXPECT_NEAR(a.Position.x, 2, 1e-4); // started from the first tween's end value
    Run(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c", "a2"}));
    EXPECT_EQ(a.Position.x, 3.0f);
}

TEST_F(TweenTest, SingleAxisTweensLeaveTheOtherAxesAlone) {
    Node& node = Make("node");
    node.Position = {1, 2, 3};
    node.Scale = {2, 2, 2};
    // At half time 1 to 11 gives 6, 3 to -7 gives -2 and 2 to 4 gives 3. Each tween writes just
    // its own axis, which is why the values set below on other axes last to the end.
    tweens.MoveX(node, 11, 1).SetEase(Ease::Linear);
    tweens.MoveZ(node, -7, 1).SetEase(Ease::Linear);
    tweens.ScaleY(node, 4, 1).SetEase(Ease::Linear);
    Run(5);
    EXPECT_NEAR(node.Position.x, 6, 1e-4);
    EXPECT_NEAR(node.Position.z, -2, 1e-4);
    EXPECT_EQ(node.Position.y, 2.0f);
    EXPECT_NEAR(node.Scale.y, 3, 1e-4);
    EXPECT_EQ(node.Scale.x, 2.0f);
    EXPECT_EQ(node.Scale.z, 2.0f);

    node.Position.y = 8; // a change by someone else in between survives
    node.Scale.x = 5;
    Run(5);
    EXPECT_EQ(node.Position, (Vec3{11, 8, -7}));
    EXPECT_EQ(node.Scale, (Vec3{5, 4, 2}));
}

// The image is chosen when a node has both, the text is the fallback, and FadeGroup works on the
// node's own Alpha and needs no component.
TEST_F(TweenTest, ColourTargetsThePictureElseTheText) {
    Node& both = Make("both");
    auto* image = both.AddComponent<Image>();
    auto* label = both.AddComponent<Text>();
    Node& textOnly = Make("text");
    auto* onlyLabel = textOnly.AddComponent<Text>();
    onlyLabel->Tint = {0.2f, 0.4f, 0.6f, 1};
    Node& group = Make("group");

    tweens.ColorTo(both, {0, 0, 0, 0}, 1).SetEase(Ease::Linear);
    tweens.Fade(textOnly, 0, 1).SetEase(Ease::Linear);
    tweens.FadeGroup(group, 0, 1).SetEase(Ease::Linear);
    Run(5);
    EXPECT_NEAR(image->Tint.r, 0.5, 1e-4);
    EXPECT_NEAR(image->Tint.a, 0.5, 1e-4);
    EXPECT_EQ(label->Tint, Color::White());
    EXPECT_NEAR(onlyLabel->Tint.a, 0.5, 1e-4);
    EXPECT_EQ(onlyLabel->Tint.r, 0.2f); // Alpha leaves the colour channels alone
    EXPECT_EQ(onlyLabel->Tint.b, 0.6f);
    EXPECT_NEAR(group.Alpha, 0.5, 1e-4);
    Run(5);
    EXPECT_EQ(image->Tint, Color::Clear());
    EXPECT_EQ(onlyLabel->Tint, (Color{0.2f, 0.4f, 0.6f, 0}));
    EXPECT_EQ(group.Alpha, 0.0f);
}

TEST_F(TweenTest, JumpTouchesDownCountTimesAndLandsExactly) {
    Node& node = Make("node");
    node.Position = {0, 0, 4};
    const float height = 3;
    // Two hops in 40 frames of 0.025 s: the node is back on the straight path at p = 0.5, in frame
    // 20, and lands at p = 1.
    tweens.Jump(node, {10, 2, -4}, height, 2, 1).SetEase(Ease::Linear);
    int touchDowns = 0;
    float previousLift = 0;
    bool rising = true;
    for (int frame = 1; frame < 40; ++frame) {
        engine.Frame(0.025);
        const float p = static_cast<float>(frame) / 40;
        EXPECT_NEAR(node.Position.x, 10 * p, 1e-3);
        EXPECT_NEAR(node.Position.z, 4 - 8 * p, 1e-3);
        const float lift = node.Position.y - 2 * p; // height above the straight path
        EXPECT_GE(lift, -1e-4f);
        EXPECT_LE(lift, height + 1e-4f);
        if (rising && lift < previousLift) rising = false;
        // A touch-down is noticed one frame late, when the lift first grows again, so previousLift
        // holds the low point. No rise follows the landing, so it is not counted.
        if (!rising && lift > previousLift) {
            rising = true;
            ++touchDowns;
            EXPECT_NEAR(previousLift, 0, 1e-3); // it came right down to the path
        }
        previousLift = lift;
    }
    EXPECT_EQ(touchDowns, 1); // the middle one; the second is the landing
    engine.Frame(0.025);
    EXPECT_EQ(node.Position, (Vec3{10, 2, -4}));
    EXPECT_FALSE(tweens.IsTweening(node));
}

} // namespace
} // namespace corvella
