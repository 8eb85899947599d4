#pragma once
// Endless spins. RotateEffect turns its node clockwise (as seen) in the picture plane, one
// turn per Time seconds, adding to the rotation the node has. Rotate spins its node about
// the vertical axis at 100° per second; a 2D node shows that turn as its horizontal scale
// following the cosine of the angle. Both turn only while the node is active.

#include "base/Math.h"
#include "engine/Component.h"

namespace corvella {

class RotateEffect final : public Component {
public:
    float Time = 1.5f; // seconds per turn

    void Update(float dt) override;
};

class Rotate final : public Component {
public:
    void Update(float dt) override;

    Vec3 Angles() const { return angle; }

private:
    bool started = false;
    Vec3 angle;           // degrees about x, y (vertical) and z (depth)
    float baseScaleX = 1; // the node's horizontal scale when it first ran
};

} // namespace corvella
