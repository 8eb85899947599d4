#pragma once
// A double-tap detector for the empty table: a click opens a window of
// DoubleClickDeltaTime seconds; a second click inside it raises OnDoubleClickAction once
// and closes it; a later click opens a new window. The window is measured between the
// clicks' own input times, not in frames, so a slow or busy frame cannot split a double tap.

#include "engine/Component.h"

#include <functional>

namespace corvella {

class ElementDoubleClick final : public Component {
public:
    bool click = false;        // a first click was seen and waits for its second
    double firstClickTime = 0; // its input time, seconds
    float DoubleClickDeltaTime = 0.3f;
    std::function<void()> OnDoubleClickAction;

    // The node was clicked; `time` is the click's input time in seconds.
    void OnClick(double time);
    PointerMask Handles() const override { return Mask(PointerKind::Click); }
    void OnClick(const PointerEvent& event) override { OnClick(event.Time); }
};

} // namespace corvella
