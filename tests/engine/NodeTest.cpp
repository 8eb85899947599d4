/*
 * Checks the node tree through a running engine: lookup and sibling order, moving a node between
 * parents, anchored layout, and what destruction does to a node's subtree, components, tweens and
 * routines. The tests build nodes under the engine's root, change them, and read back positions or
 * a log that the components fill. Destroy is a request that an engine frame completes, so the
 * destruction tests run frames before they check.
 */
#include "EngineFixture.h"

#include "engine/Routines.h"

#include <vector>

namespace corvella::testing {

namespace {

// Counts its steps and destroys a node (maybe itself) during the walk when told to.
class Stepper final : public Component {
public:
    explicit Stepper(std::vector<std::string>* sink) : log(sink) {}
    void Update(float) override {
        log->push_back(GetNode()->Name());
        if (destroyDuringStep) destroyDuringStep->Destroy();
    }
    void OnDestroy() override { log->push_back("destroyed " + GetNode()->Name()); }
    // Not owned, and not cleared after use, so the target must still exist at every later step of
    // this component.
    Node* destroyDuringStep = nullptr;

private:
    std::vector<std::string>* log;
};

} // namespace

using NodeTest = EngineTest;

TEST_F(NodeTest, FindsByPathAndKeepsDrawingOrder) {
    Node& bottom = *engine.Root().AddChild("Bottom");
    bottom.AddChild("BtnHint");
    Node* undo = bottom.AddChild("BtnUndo");
    EXPECT_EQ(engine.Root().Find("Bottom/BtnUndo"), undo);
    EXPECT_EQ(engine.Root().Find("Bottom/Nothing"), nullptr);
    EXPECT_EQ(engine.Root().FindDescendant("BtnUndo"), undo);
    EXPECT_EQ(undo->PathFrom(), "Bottom/BtnUndo");

    // Undo starts at index 1, behind BtnHint. Index 0 puts it in front, and moving it last brings
    // it back to 1.
    undo->SetSiblingIndex(0);
    EXPECT_EQ(bottom.Child(0), undo);
    undo->SetAsLastSibling();
    EXPECT_EQ(bottom.Child(1), undo);
}

TEST_F(NodeTest, SetParentCanKeepTheScreenPosition) {
    Node& a = *engine.Root().AddChild("A");
    a.Position = {100, 50, 0};
    Node& b = *engine.Root().AddChild("B");
    b.Position = {-200, 0, 0};
    b.Scale = {2, 2, 1};
    Node& card = *a.AddChild("Card");
    card.Position = {10, 10, 0};

    // The card stands at (100 + 10, 50 + 10) = (110, 60) on the canvas. Its new local position has
    // to undo B's offset first and B's scale second.
    card.SetParent(b, /*keepCanvasPosition=*/true);
    EXPECT_EQ(card.Parent(), &b);
    EXPECT_NEAR(card.CanvasPosition().x, 110, 1e-3);
    EXPECT_NEAR(card.CanvasPosition().y, 60, 1e-3);
    EXPECT_NEAR(card.Position.x, 155, 1e-3); // (110 - -200) / 2

    // Without the flag the card jumps on the canvas, to x = 100 + 155 = 255.
    card.SetParent(a);
    EXPECT_NEAR(card.Position.x, 155, 1e-3); // local position kept
}

TEST_F(NodeTest, AnchorsPlaceAndStretchInTheParent) {
    // 720×1280 screen: the root is the canvas, 720×1280 units.
    Node& top = *engine.Root().AddChild("Top");
    top.AnchorMin = {0, 1};
    top.AnchorMax = {1, 1};
    top.Size = {0, 100};
    top.Position = {0, -50, 0};
    // The anchors span the full width and pin the strip to the top edge: 720 + 0 wide, and 1280 /
    // 2 - 50 = 590 above the centre.
    EXPECT_EQ(top.RectSize(), (Vec2{720, 100}));
    EXPECT_NEAR(top.CanvasPosition().y, 590, 1e-3);

    engine.SetScreenSize(1080, 2340); // a long phone: the canvas grows in height
    // The width stays 720 units, so a unit is 1080 / 720 = 1.5 pixels and the height 2340 / 1.5 =
    // 1560. The strip follows the top edge to 780 - 50 = 730.
    EXPECT_NEAR(engine.Root().RectSize().y, 1560, 1e-3);
    EXPECT_NEAR(top.CanvasPosition().y, 730, 1e-3);
}

TEST_F(NodeTest, DestroyDuringTheWalkIsDeferredToASafePoint) {
    std::vector<std::string> log;
    Node& first = *engine.Root().AddChild("First");
    Node& second = *engine.Root().AddChild("Second");
    Node& child = *second.AddChild("Child");
    auto* stepper = first.AddComponent<Stepper>(&log);
    second.AddComponent<Stepper>(&log);
    child.AddComponent<Stepper>(&log);
    stepper->destroyDuringStep = &second;
    // Ids are taken before the frame, because the references dangle once the nodes are gone.
    NodeId secondId = second.Id();
    NodeId childId = child.Id();

    engine.Frame(1.0 / 60);

    // Second is inactive at once (its subtree takes no step) and gone after the walk.
    EXPECT_EQ(log, (std::vector<std::string>{"First", "destroyed Second", "destroyed Child"}));
    EXPECT_EQ(engine.FindNode(secondId), nullptr);
    EXPECT_EQ(engine.FindNode(childId), nullptr);
    EXPECT_EQ(engine.Root().ChildCount(), 1u);
}

TEST_F(NodeTest, ANodeDestroyedBeforeItsAncestorGoesOnceWithIt) {
    std::vector<std::string> log;
    Node& scene = *engine.Root().AddChild("Scene");
    Node& card = *scene.AddChild("Card");
    card.AddComponent<Stepper>(&log);
    card.Destroy();
    scene.Destroy();

    engine.Frame(1.0 / 60);

    // Both the card and its ancestor were marked, yet OnDestroy may run just once for the card.
    EXPECT_EQ(log, (std::vector<std::string>{"destroyed Card"}));
    EXPECT_EQ(engine.Root().ChildCount(), 0u);
}

TEST_F(NodeTest, DestroyingANodeEndsItsTweensAndRoutines) {
    Node& panel = *engine.Root().AddChild("Panel");
    Node& child = *panel.AddChild("Child");
    int ticks = 0;
    bool completed = false;
    engine.StartRoutine(&child, [&] {
        ++ticks;
        return Wait::NextFrame();
    });
    engine.GetTweens().Move(child, {100, 0, 0}, 1).OnComplete([&] { completed = true; });
    // A null owner ties the routine to no node, so it has to outlive the panel.
    RoutineId global = engine.StartRoutine(nullptr, [&] { return Wait::NextFrame(); });

    Frames(2);
    EXPECT_EQ(ticks, 2);
    panel.Destroy();
    Frames(60);
    EXPECT_EQ(ticks, 2);
    // The tween is dropped, not finished: it leaves the list without calling its completion
    // handler.
    EXPECT_FALSE(completed);
    EXPECT_EQ(engine.GetTweens().Count(), 0u);
    EXPECT_TRUE(engine.GetRoutines().IsRunning(global));
}

} // namespace corvella::testing
