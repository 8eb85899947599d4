/*
 * Swings the scale between two limits after an optional delay, with state holding the direction.
 */
#include "table/ScaleEffect.h"

#include "engine/Engine.h"
#include "engine/Node.h"

namespace corvella {

void ScaleEffect::Update(float dt) {
    if (!IsEnable) return;
    if (delay > 0) {
        delay -= dt;
        GetEngine().WakeIn(delay);
        return;
    }
    GetEngine().KeepAnimating();
    Node& self = *GetNode();
    const float step = ScaleSpeed * dt;
    if (state) {
        // Only x is tested and y follows by equal steps. The test precedes the step, so x can pass
        // the limit by part of one step.
        if (self.Scale.x < MaxScale) {
            self.Scale.x += step;
            self.Scale.y += step;
        } else {
            state = false;
        }
    } else {
        if (self.Scale.x > MinScale) {
            self.Scale.x -= step;
            self.Scale.y -= step;
        } else {
            state = true;
        }
    }
}

} // namespace corvella
