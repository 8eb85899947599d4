#pragma once
// Reacts to the pointer going down on its node: grows the node to PressScale and raises
// OnPointerDownEvent. A card face carries one, raising the card's OnCardSelected; the card
// disables the component (Enabled) while the card moves, so a moving card cannot be taken.

#include "engine/Component.h"
#include "engine/EventList.h"

namespace corvella {

class ElementPress final : public Component {
public:
    bool IsAutoScale = true; // scale the node when pressed
    bool IsEnable = true;    // false: the press is ignored entirely
    EventList OnPointerDownEvent;
    float PressScale = 1.1f; // on all three axes

    PointerMask Handles() const override { return Mask(PointerKind::Down); }
    void OnPointerDown(const PointerEvent& event) override;
};

} // namespace corvella
