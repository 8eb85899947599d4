#pragma once
// A double-tap detector for the empty table: a click opens a window of
// DoubleClickDeltaTime seconds (game time); a second click inside it raises
// OnDoubleClickAction once and closes it; a later click opens a new window.

#include "engine/Component.h"

#include <functional>

namespace corvella {

class ElementDoubleClick final : public Component {
public:
    bool click = false;  // a first click was seen and its window is open
    float delayTime = 0; // seconds left in the window
    float DoubleClickDeltaTime = 0.3f;
    std::function<void()> OnDoubleClickAction;

    // The window counts down once per frame.
    void Update(float dt) override;

    // The node was clicked.
    void OnClick();
    PointerMask Handles() const override { return Mask(PointerKind::Click); }
    void OnClick(const PointerEvent&) override { OnClick(); }
};

} // namespace corvella
