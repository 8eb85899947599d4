/*
 * Turns queued presses, moves and releases into handler calls on nodes of the UI tree. Queueing
 * only stores input; ProcessFrame makes it this frame's and routes pointer events in the order
 * they were queued. Press, move and release share the gesture's state: where it began, whether it
 * is a drag, and which nodes take part. Those nodes are kept by id and looked up again for each
 * send, since a handler may destroy them between events.
 */
#include "engine/PointerInput.h"

#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Node.h"

namespace corvella {

namespace {

// GetComponent returns the first Image, so a second one on the same node has no say.
bool IsTouchable(const Node& node) {
    const Image* image = node.GetComponent<Image>();
    return image && image->Enabled && image->Touchable;
}

// Children are drawn over their parent and later siblings over earlier ones, so the walk
// goes from the last child down and asks the node itself last.
Node* HitTestNode(Node& node, Vec2 canvasPoint) {
    // An inactive or destroyed node hides its whole subtree from touches. A child is still tested
    // where it sticks out of its parent's rect.
    if (!node.IsActiveSelf() || node.IsDestroyed()) return nullptr;
    for (size_t i = node.ChildCount(); i-- > 0;) {
        if (Node* hit = HitTestNode(*node.Child(i), canvasPoint)) return hit;
    }
    if (IsTouchable(node) && node.ContainsCanvasPoint(canvasPoint)) return &node;
    return nullptr;
}

bool HandlesKind(const Node& node, PointerKind kind) {
    for (size_t i = 0; i < node.ComponentCount(); ++i) {
        const Component* component = node.ComponentAt(i);
        if (component->Enabled && (component->Handles() & static_cast<PointerMask>(kind))) return true;
    }
    return false;
}

} // namespace

Node* FindHandler(Node* start, PointerKind kind) {
    // This check covers all ancestors at once, so the loop need not repeat it. A null start, from
    // a hit test that found nothing, is allowed.
    if (!start || !start->IsActiveInHierarchy()) return nullptr;
    for (Node* node = start; node; node = node->Parent()) {
        if (HandlesKind(*node, kind)) return node;
    }
    return nullptr;
}

void Dispatch(Node& node, PointerKind kind, const PointerEvent& event) {
    // Index loop: a handler may add components to its own node.
    for (size_t i = 0; i < node.ComponentCount(); ++i) {
        Component* component = node.ComponentAt(i);
        if (!component->Enabled || !(component->Handles() & static_cast<PointerMask>(kind))) continue;
        switch (kind) {
        case PointerKind::Down: component->OnPointerDown(event); break;
        case PointerKind::Up: component->OnPointerUp(event); break;
        case PointerKind::Click: component->OnClick(event); break;
        case PointerKind::BeginDrag: component->OnBeginDrag(event); break;
        case PointerKind::Drag: component->OnDrag(event); break;
        case PointerKind::EndDrag: component->OnEndDrag(event); break;
        }
        // Once a handler destroys the node, its remaining components get nothing. Destruction is
        // deferred, so the node can still be read here.
        if (node.IsDestroyed()) return;
    }
}

void PointerInput::QueuePointer(PointerPhase phase, Vec2 pixels, double seconds) {
    queue.push_back({phase, pixels, seconds});
}

void PointerInput::QueuePointer(PointerPhase phase, Vec2 pixels) {
    const Clock* clock = engine.Platform().Time;
    QueuePointer(phase, pixels, clock ? clock->RealTimeSinceStart() : 0);
}

Node* PointerInput::PressedNode() const { return engine.FindNode(pressId); }

Node* PointerInput::HitTest(Vec2 pixels) const {
    return HitTestNode(engine.Root(), engine.GetCanvas().PixelsToLayout(pixels));
}

PointerEvent PointerInput::MakeEvent(Vec2 pixels, Vec2 delta, Node* hit) const {
    PointerEvent event;
    event.Position = pixels;
    event.PressPosition = pressPosition;
    event.Delta = delta;
    event.Time = eventSeconds;
    event.Dragging = dragging;
    event.PressNode = engine.FindNode(pressId);
    event.HitNode = hit;
    return event;
}

void PointerInput::Send(NodeId id, PointerKind kind, const PointerEvent& event) {
    if (Node* node = engine.FindNode(id)) Dispatch(*node, kind, event);
}

void PointerInput::QueueKey(const KeyPress& press) {
    // Back is a flag, so several Escapes queued before one frame count as a single back press.
    if (press.Code == Key::Escape) QueueBack();
    else keysQueued.push_back(press);
}

void PointerInput::ProcessFrame() {
    // Back and keys roll over before the early return below, so they last one frame even when no
    // pointer event is queued.
    backThisFrame = backQueued;
    backQueued = false;
    keysThisFrame.clear();
    keysThisFrame.swap(keysQueued);
    pressedThisFrame = false;
    if (queue.empty()) return;
    processing.swap(queue); // handlers may queue more; those wait for the next frame
    for (const Queued& event : processing) {
        eventSeconds = event.Seconds;
        switch (event.Phase) {
        case PointerPhase::Down: HandleDown(event.Pixels); break;
        case PointerPhase::Move: HandleMove(event.Pixels); break;
        case PointerPhase::Up: HandleUp(event.Pixels); break;
        }
    }
    processing.clear();
}

void PointerInput::HandleDown(Vec2 pixels) {
    // The first gesture is released at the last known position.
    if (held) HandleUp(position); // a second press without a release ends the first one
    pressedThisFrame = true;
    position = pixels;
    pressPosition = pixels;
    held = true;
    dragging = false;
    eligibleForClick = true;

    Node* hit = HitTest(pixels);
    // A press handler further up wins over a click-only node nearer the pointer. The click-only
    // node becomes the pressed one when no press handler is found, so that the release can match
    // it.
    Node* pressNode = FindHandler(hit, PointerKind::Down);
    if (!pressNode) pressNode = FindHandler(hit, PointerKind::Click);
    Node* dragNode = FindHandler(hit, PointerKind::Drag);
    pressId = pressNode ? pressNode->Id() : 0;
    dragId = dragNode ? dragNode->Id() : 0;
    if (pressNode) Send(pressId, PointerKind::Down, MakeEvent(pixels, {}, hit));
}

void PointerInput::HandleMove(Vec2 pixels) {
    Vec2 delta = pixels - position;
    position = pixels;
    if (!held) return;
    if (!dragging && dragId != 0) {
        float threshold = engine.Settings().DragThresholdPixels;
        // Distance is measured from the press, so slow moves add up: at a threshold of 10, steps
        // of 3 pixels in one direction start the drag on the fourth.
        if ((pixels - pressPosition).Length() < threshold) return;
        Node* hit = HitTest(pixels);
        // Set before the send, so that the BeginDrag event already says it is dragging. The same
        // move then also goes out as a Drag below.
        dragging = true;
        Send(dragId, PointerKind::BeginDrag, MakeEvent(pixels, delta, hit));
        // A node that handles both keeps its press, and can still get a click after the drag if
        // released over it.
        if (pressId != dragId) {
            // The drag takes the gesture over: the pressed node is released, with no click.
            Send(pressId, PointerKind::Up, MakeEvent(pixels, delta, hit));
            eligibleForClick = false;
            pressId = 0;
        }
    }
    if (dragging) Send(dragId, PointerKind::Drag, MakeEvent(pixels, delta, HitTest(pixels)));
}

void PointerInput::HandleUp(Vec2 pixels) {
    // A release at a new place counts as a move first, so it can itself start the drag.
    if (pixels != position) HandleMove(pixels);
    position = pixels;
    if (!held) return;
    Node* hit = HitTest(pixels);
    // Built before the state is cleared, so the Up, Click and EndDrag handlers still see the press
    // node and the drag flag.
    PointerEvent event = MakeEvent(pixels, {}, hit);
    NodeId pressed = pressId;
    NodeId dragged = dragging ? dragId : 0;
    held = false;
    if (pressed != 0) {
        Send(pressed, PointerKind::Up, event);
        // Looked up after Up has run, so a node that hid or destroyed itself there gets no click.
        Node* clickNode = FindHandler(hit, PointerKind::Click);
        if (eligibleForClick && clickNode && clickNode->Id() == pressed) Send(pressed, PointerKind::Click, event);
    }
    if (dragged != 0) Send(dragged, PointerKind::EndDrag, event);
    pressId = 0;
    dragId = 0;
    dragging = false;
    eligibleForClick = false;
}

} // namespace corvella
