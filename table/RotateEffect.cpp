/*
 * Advances both spins by elapsed time, requesting further frames as long as they turn.
 */
#include "table/RotateEffect.h"

#include "engine/Engine.h"
#include "engine/Node.h"

#include <cmath>
#include <numbers>

namespace corvella {

void RotateEffect::Update(float dt) {
    // Written as a negation so that NaN is refused along with zero and negative times.
    if (!(Time > 0)) return;
    GetEngine().KeepAnimating();
    Node& self = *GetNode();
    // Kept within one turn so a long run loses no precision.
    self.Rotation = std::fmod(self.Rotation - 360.0f * dt / Time, 360.0f);
}

void Rotate::Update(float dt) {
    GetEngine().KeepAnimating();
    Node& self = *GetNode();
    // The resting scale is captured once, because the node's own is overwritten below.
    if (!started) {
        started = true;
        angle = {0, 0, self.Rotation};
        baseScaleX = self.Scale.x;
    }
    angle.y = std::fmod(angle.y + dt * 100.0f, 360.0f);
    self.Rotation = angle.z;
    // At 60° the width is half, at 90° zero, and at 180° full but mirrored.
    self.Scale.x = baseScaleX * std::cos(angle.y * std::numbers::pi_v<float> / 180.0f);
}

} // namespace corvella
