#pragma once
// Pointer routing as a UI toolkit does it. A press goes to the top-most touchable node
// under the pointer (more exactly: to the first node from there upwards that handles
// presses); moving past the drag threshold starts a drag on the first node upwards that
// handles drags; the release goes to the pressed node wherever the pointer is; a click
// follows when the pointer is released over the pressed node. When a drag starts on a
// node other than the pressed one, the pressed node gets its release at once and no
// click follows. An input mask (a touchable image with no handlers) swallows touches.
// Key presses wait here too and are this frame's keys for the frame that follows; Escape
// is the back key, as the platform's back button is.

#include "base/Math.h"
#include "engine/Component.h"
#include "engine/KeyPress.h"

#include <cstdint>
#include <span>
#include <vector>

namespace corvella {

class Engine;
class Node;
using NodeId = uint64_t;

enum class PointerPhase : uint8_t { Down, Move, Up };

class PointerInput {
public:
    explicit PointerInput(Engine& owner) : engine(owner) {}

    // Backends queue events (screen pixels, origin top-left); they are routed in the next frame.
    // `seconds` is when the input happened (the OS event's time stamp, a script's virtual
    // time), so handlers that time gestures do not depend on how events fall into frames.
    // Without it the event is stamped with the clock's real time as it is queued.
    void QueuePointer(PointerPhase phase, Vec2 pixels, double seconds);
    void QueuePointer(PointerPhase phase, Vec2 pixels);
    void QueueBack() { backQueued = true; }
    void QueueKey(const KeyPress& press);
    // Input is waiting for the next frame.
    bool HasQueued() const { return backQueued || !queue.empty() || !keysQueued.empty(); }

    // This frame's state.
    bool BackPressed() const { return backThisFrame; }
    // The keys pressed for this frame, oldest first (Escape only as BackPressed).
    std::span<const KeyPress> KeysThisFrame() const { return keysThisFrame; }
    // A pointer went down during this frame (the keyboard's focus gives way to it).
    bool PointerPressedThisFrame() const { return pressedThisFrame; }
    Vec2 PointerPosition() const { return position; } // pixels
    bool PointerHeld() const { return held; }
    bool IsDragging() const { return dragging; }
    Node* PressedNode() const;

    // The top-most touchable, active node under a screen point (null: none).
    Node* HitTest(Vec2 pixels) const;

    // Called by the engine at the start of a frame.
    void ProcessFrame();

private:
    struct Queued {
        PointerPhase Phase;
        Vec2 Pixels;
        double Seconds;
    };
    void HandleDown(Vec2 pixels);
    void HandleMove(Vec2 pixels);
    void HandleUp(Vec2 pixels);
    PointerEvent MakeEvent(Vec2 pixels, Vec2 delta, Node* hit) const;
    // Dispatches to the node with that id if it still lives.
    void Send(NodeId id, PointerKind kind, const PointerEvent& event);

    Engine& engine;
    std::vector<Queued> queue;
    std::vector<Queued> processing; // reused so an idle frame does not allocate
    bool backQueued = false;
    bool backThisFrame = false;
    std::vector<KeyPress> keysQueued;
    std::vector<KeyPress> keysThisFrame; // reused so an idle frame does not allocate
    bool pressedThisFrame = false;
    double eventSeconds = 0; // the time of the event being routed
    Vec2 position;
    Vec2 pressPosition;
    bool held = false;
    bool dragging = false;
    bool eligibleForClick = false;
    NodeId pressId = 0; // the node that got the press
    NodeId dragId = 0;  // the node that handles the drag, once it began
};

// The first active node from start upwards with an enabled component that handles kind.
Node* FindHandler(Node* start, PointerKind kind);
// Calls that kind's handler on every enabled component of the node that handles it.
void Dispatch(Node& node, PointerKind kind, const PointerEvent& event);

} // namespace corvella
