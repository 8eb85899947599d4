/*
 * Checks how queued pointer and key input turns into events in an engine frame. The tests place
 * boxes on the canvas and attach recorders, which write each event they receive as node name and
 * event into one shared log; the log is then compared with the exact expected order. Events go to
 * the topmost touchable node under the pointer and climb from there to an ancestor that handles
 * them. Tests that queue single pointer phases must run a frame before they look at the log, while
 * those that use Tap look straight after it.
 */
#include "EngineFixture.h"

#include "engine/Button.h"
#include "engine/KeyPress.h"

#include <optional>
#include <string>
#include <vector>

namespace corvella::testing {

namespace {

// Records the events routed to its node.
class Recorder final : public Component {
public:
    Recorder(std::vector<std::string>* sink, PointerMask kinds) : log(sink), mask(kinds) {}
    // Decides which events stop at this node. An event outside the mask passes on to the
    // ancestors.
    PointerMask Handles() const override { return mask; }
    void OnPointerDown(const PointerEvent&) override { Add("down"); }
    void OnPointerUp(const PointerEvent&) override { Add("up"); }
    void OnClick(const PointerEvent&) override { Add("click"); }
    void OnBeginDrag(const PointerEvent&) override { Add("begin"); }
    void OnDrag(const PointerEvent& e) override {
        Add("drag");
        // Keeps the movement since the previous drag event, not since the press.
        lastDelta = e.Delta;
    }
    void OnEndDrag(const PointerEvent&) override { Add("end"); }
    Vec2 lastDelta;

private:
    void Add(const char* what) { log->push_back(GetNode()->Name() + ":" + what); }
    std::vector<std::string>* log;
    PointerMask mask;
};

constexpr PointerMask All = PointerKind::Down | PointerKind::Up | PointerKind::Click | PointerKind::BeginDrag |
                            PointerKind::Drag | PointerKind::EndDrag;

} // namespace

class PointerInputTest : public EngineTest {
protected:
    // Recorders of one test share a log, so the order of events between different nodes is checked
    // too.
    Recorder* Record(Node& node, PointerMask mask = All) { return node.AddComponent<Recorder>(&log, mask); }
    std::vector<std::string> log;
};

TEST_F(PointerInputTest, PressGoesToTheTopMostTouchableNode) {
    Node& below = AddBox(engine.Root(), "Below", {0, 0}, {200, 200});
    Node& above = AddBox(engine.Root(), "Above", {50, 0}, {200, 200});
    AddBox(engine.Root(), "Glass", {0, 0}, {400, 400}, /*touchable=*/false);
    Record(below);
    Record(above);

    // Below covers x from -100 to 100 and Above from -50 to 150. Glass lies over both, but it is
    // not touchable and must let the press through.
    Tap({-80, 0}); // only Below is there
    Tap({60, 0});  // both overlap; Above is drawn later
    EXPECT_EQ(log, (std::vector<std::string>{"Below:down", "Below:up", "Below:click", "Above:down", "Above:up",
                                             "Above:click"}));
    // An inactive node takes no hits, so the same point now belongs to Below.
    above.SetActive(false);
    log.clear();
    Tap({60, 0});
    EXPECT_EQ(log, (std::vector<std::string>{"Below:down", "Below:up", "Below:click"}));
}

TEST_F(PointerInputTest, EventsBubbleToTheFirstNodeThatHandlesThem) {
    Node& button = AddBox(engine.Root(), "Button", {0, 0}, {200, 100});
    AddBox(button, "Icon", {0, 0}, {50, 50}); // touchable, no handlers
    // The icon is what gets hit. Its events climb to the button, whose mask takes clicks alone, so
    // no down or up is logged.
    Record(button, Mask(PointerKind::Click));

    Tap({0, 0});
    EXPECT_EQ(log, (std::vector<std::string>{"Button:click"}));
}

TEST_F(PointerInputTest, InputMaskSwallowsTouches) {
    Node& card = AddBox(engine.Root(), "Card", {0, 0}, {92, 128});
    Record(card);
    Node& mask = AddBox(engine.Root(), "MaskForDeal", {0, 0}, {0, 0});
    // Anchors in opposite corners with a zero size stretch the box over its whole parent. It
    // handles no events, yet the card gets none either, since events climb to ancestors and not to
    // a sibling underneath.
    mask.AnchorMin = {0, 0};
    mask.AnchorMax = {1, 1};

    Tap({0, 0});
    EXPECT_TRUE(log.empty());
    mask.SetActive(false);
    Tap({0, 0});
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(PointerInputTest, DragStartsOnlyPastTheThresholdAndReleaseReachesThePressedNode) {
    Node& card = AddBox(engine.Root(), "Card", {0, 0}, {92, 128});
    Recorder* recorder = Record(card);
    engine.Settings().DragThresholdPixels = 10;

    Pointer(PointerPhase::Down, {0, 0});
    Pointer(PointerPhase::Move, {6, 0}); // under the threshold: no drag
    engine.Frame(1.0 / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"Card:down"}));
    EXPECT_FALSE(engine.Input().IsDragging());

    // Passing the threshold of 10 gives begin and drag for the same move, and the next move gives
    // the second drag with a delta of 300 - 12 = 288. The release is at the spot of the last move
    // and so adds no drag; up comes before end.
    Pointer(PointerPhase::Move, {12, 0});
    Pointer(PointerPhase::Move, {300, 400}); // far off the card
    Pointer(PointerPhase::Up, {300, 400});
    engine.Frame(1.0 / 60);
    // Same node handles press and drag: it keeps its press; no click, since it was
    // released elsewhere.
    EXPECT_EQ(log,
              (std::vector<std::string>{"Card:down", "Card:begin", "Card:drag", "Card:drag", "Card:up", "Card:end"}));
    EXPECT_NEAR(recorder->lastDelta.x, 288, 1e-3);
}

TEST_F(PointerInputTest, ADragOnAnotherNodeReleasesThePressWithoutAClick) {
    Node& list = AddBox(engine.Root(), "List", {0, 0}, {400, 400});
    Record(list, PointerKind::BeginDrag | PointerKind::Drag | PointerKind::EndDrag);
    Node& item = AddBox(list, "Item", {0, 0}, {100, 100});
    Record(item, PointerKind::Down | PointerKind::Up | PointerKind::Click);

    // The drag begins on List, so Item gets its up at once and loses its click, although the
    // release is back over it. That release at (0, 0) differs from the last move at (0, 30), which
    // accounts for the second List:drag.
    Pointer(PointerPhase::Down, {0, 0});
    Pointer(PointerPhase::Move, {0, 30});
    Pointer(PointerPhase::Up, {0, 0});
    engine.Frame(1.0 / 60);
    EXPECT_EQ(log,
              (std::vector<std::string>{"Item:down", "List:begin", "Item:up", "List:drag", "List:drag", "List:end"}));
}

TEST_F(PointerInputTest, ButtonClicksOnlyWhileInteractable) {
    Node& node = AddBox(engine.Root(), "BtnHint", {0, 0}, {100, 100});
    auto* button = node.AddComponent<Button>();
    int clicks = 0;
    button->OnClickAction = [&] { ++clicks; };

    Tap({0, 0});
    button->Interactable = false;
    Tap({0, 0});
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerInputTest, BackKeyIsNotedForOneFrame) {
    engine.Input().QueueBack();
    engine.Frame(1.0 / 60);
    // The queued key shows during the frame that picks it up, and the next frame clears it.
    EXPECT_TRUE(engine.Input().BackPressed());
    engine.Frame(1.0 / 60);
    EXPECT_FALSE(engine.Input().BackPressed());
}

TEST_F(PointerInputTest, KeysArriveForTheNextFrameInOrderAndEscapeIsTheBackKey) {
    // Each name here must parse, as the optional is dereferenced directly. Escape is kept out of
    // the key list and shows through BackPressed, so three of the four names come back.
    for (const char* name : {"Left", "Ctrl+Z", "Escape", "Shift+Tab"}) engine.Input().QueueKey(*KeyPressFromName(name));
    EXPECT_EQ(engine.SecondsUntilNextFrame(), 0) << "waiting keys need a frame";
    engine.Frame(1.0 / 60);
    std::vector<std::string> names;
    for (const KeyPress& press : engine.Input().KeysThisFrame()) names.push_back(KeyPressName(press));
    EXPECT_EQ(names, (std::vector<std::string>{"Left", "Ctrl+Z", "Shift+Tab"}));
    EXPECT_TRUE(engine.Input().BackPressed());
    engine.Frame(1.0 / 60);
    EXPECT_TRUE(engine.Input().KeysThisFrame().empty());
    EXPECT_FALSE(engine.Input().BackPressed());
}

TEST_F(PointerInputTest, KeyNamesReadAsTheAutomationWritesThem) {
    struct Case {
        const char* Name;
        const char* Read; // the name written back; null: no key of ours
    };
    // Names are read without regard to case and some have aliases, but they are written back in a
    // single form, so "enter" returns as "Return". A modifier with no key after it, or an unknown
    // modifier, makes the whole name invalid.
    const Case cases[] = {
        {"Space", "Space"},
        {"Return", "Return"},
        {"enter", "Return"},
        {"z", "Z"},
        {"Ctrl+Z", "Ctrl+Z"},
        {"ctrl+z", "Ctrl+Z"},
        {"Shift+Tab", "Shift+Tab"},
        {"Ctrl+Shift+F2", "Ctrl+Shift+F2"},
        {"F12", "F12"},
        {"7", "7"},
        {"PageDown", "PageDown"},
        {"Esc", "Escape"},
        {"F13", nullptr},
        {"", nullptr},
        {"+", nullptr},
        {"Ctrl+", nullptr},
        {"Hyper+Z", nullptr},
        {"Spacebar", nullptr},
    };
    for (const Case& c : cases) {
        std::optional<KeyPress> press = KeyPressFromName(c.Name);
        if (!c.Read) {
            EXPECT_FALSE(press.has_value()) << c.Name;
            continue;
        }
        ASSERT_TRUE(press.has_value()) << c.Name;
        EXPECT_EQ(KeyPressName(*press), c.Read) << c.Name;
        // The written form must parse to an equal key press, or a name could not be stored and
        // read again.
        EXPECT_EQ(KeyPressFromName(KeyPressName(*press)), press) << c.Name;
    }
}

TEST_F(PointerInputTest, HitTestFollowsRotationAndScale) {
    Node& bar = AddBox(engine.Root(), "Bar", {0, 0}, {200, 20});
    bar.Rotation = 90; // now 20 wide, 200 tall
    bar.Scale = {1, 2, 1};
    // Turned by 90 degrees, the length of 200 reaches 100 up and down, so y = 90 is inside. The
    // thickness of 20 doubles to 40 and reaches 20 sideways: x = 15 hits thanks to the scale, and
    // x = 90 misses.
    EXPECT_EQ(engine.Input().HitTest(Pixels({0, 90})), &bar);
    EXPECT_EQ(engine.Input().HitTest(Pixels({90, 0})), nullptr);
    EXPECT_EQ(engine.Input().HitTest(Pixels({15, 0})), &bar); // 2× along its y: 40 wide on screen
}

} // namespace corvella::testing
