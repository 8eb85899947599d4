#pragma once
// The pulse of the table's new-game button: while IsEnable, the node's horizontal and
// vertical scale grow by ScaleSpeed per second up to MaxScale, then shrink down to
// MinScale, and so on (depth scale untouched). Switching it off leaves the scale where it
// is (the controller puts the button back to 1); on again, it goes on in the direction it
// had.

#include "engine/Component.h"

namespace corvella {

class ScaleEffect final : public Component {
public:
    float MaxScale = 1.05f;
    float MinScale = 0.9f;
    float ScaleSpeed = 0.2f; // scale units per second
    bool IsEnable = false;
    float delay = 0; // seconds before the pulse starts, counted only while enabled

    bool Growing() const { return state; }
    void Update(float dt) override;

private:
    bool state = true; // true: growing
};

} // namespace corvella
