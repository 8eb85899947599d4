#pragma once
// Base of everything attached to a node: pictures, texts, buttons and behaviours. A
// component gets a per-frame step and the pointer events routed to its node.

#include "base/Math.h"

#include <cstdint>

namespace corvella {

class Node;
class Engine;

enum class PointerKind : uint8_t {
    Down = 1 << 0,
    Up = 1 << 1,
    Click = 1 << 2,
    BeginDrag = 1 << 3,
    Drag = 1 << 4,
    EndDrag = 1 << 5,
};
using PointerMask = uint8_t;
constexpr PointerMask Mask(PointerKind kind) { return static_cast<PointerMask>(kind); }
constexpr PointerMask operator|(PointerKind a, PointerKind b) {
    return static_cast<PointerMask>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr PointerMask operator|(PointerMask a, PointerKind b) {
    return static_cast<PointerMask>(a | static_cast<uint8_t>(b));
}

// What a handler learns of the pointer; positions are screen pixels, origin top-left.
struct PointerEvent {
    Vec2 Position;      // where the pointer is now
    Vec2 PressPosition; // where it went down
    Vec2 Delta;         // movement since the previous event, pixels
    double Time = 0;    // when the input happened, seconds (the OS event's time stamp, a script's virtual time)
    bool Dragging = false;
    Node* PressNode = nullptr; // the node that received the press (may be null)
    Node* HitNode = nullptr;   // the top-most touchable node under the pointer now
};

class Component {
public:
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Node* GetNode() const { return node; }
    Engine& GetEngine() const;

    bool Enabled = true; // a disabled component gets no step and no pointer events

    // Per-frame step with the game-time frame duration (seconds).
    virtual void Update(float /*dt*/) {}
    // False until the component has set up how its node first looks (a dialog before its
    // opening animation has begun): until then the node and everything under it are not drawn.
    virtual bool ReadyToDraw() const { return true; }
    // The pointer events this component wants; routing picks the first node from the hit
    // node upwards that has an enabled component wanting the event's kind.
    virtual PointerMask Handles() const { return 0; }
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnClick(const PointerEvent&) {}
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}
    // Called once, when the node is really destroyed (at the safe point), before children go.
    virtual void OnDestroy() {}

protected:
    Component() = default;

private:
    friend class Node;
    Node* node = nullptr;
};

} // namespace corvella
