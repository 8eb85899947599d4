#pragma once
// Reacts to the release of a pointer that went down on its node, wherever the pointer is
// by then: sets the node's scale to PressScale and raises OnPointerDownEvent (the event
// keeps the press handler's name). A card face carries one, raising OnCardReleased.

#include "engine/Component.h"
#include "engine/EventList.h"

namespace corvella {

class ElementRelease final : public Component {
public:
    bool IsAutoScale = true;
    bool IsEnable = true;
    EventList OnPointerDownEvent;
    float PressScale = 1.1f; // the scale the node is given on release, on all three axes

    PointerMask Handles() const override { return Mask(PointerKind::Up); }
    void OnPointerUp(const PointerEvent& event) override;
};

} // namespace corvella
