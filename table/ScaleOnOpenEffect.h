#pragma once
// The pop-in of a node that appears: each time the node becomes active (or the component
// is enabled) its scale is set to initScale on all axes and animated to TargetScale in
// `time` seconds of real time with UserEase. Becoming active is seen at the node's next
// frame step, which is the same frame when it happens before the steps (input, buttons).

#include "base/Easing.h"
#include "engine/Component.h"

#include <cstdint>

namespace corvella {

class ScaleOnOpenEffect final : public Component {
public:
    float initScale = 0;
    float TargetScale = 1;
    float time = 0.3f; // seconds
    Ease UserEase = Ease::OutBack;

    void Update(float dt) override;

private:
    void Open();

    uint64_t lastFrame = 0; // the engine frame of the last step; a gap means it was inactive
    uint64_t tweenId = 0;
};

} // namespace corvella
