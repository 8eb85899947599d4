#include "table/ScaleOnOpenEffect.h"

#include "engine/Engine.h"
#include "engine/Node.h"

namespace corvella {

void ScaleOnOpenEffect::Update(float) {
    const uint64_t frame = GetEngine().FrameCount();
    // Steps run every frame while the node is active, so a skipped frame means it was not.
    if (lastFrame == 0 || frame > lastFrame + 1) Open();
    lastFrame = frame;
}

void ScaleOnOpenEffect::Open() {
    Node& self = *GetNode();
    Tweens& tweens = GetEngine().GetTweens();
    if (tweenId != 0) tweens.Kill(tweenId);
    self.Scale = {initScale, initScale, initScale};
    tweenId = tweens.ScaleTo(self, TargetScale, time).SetEase(UserEase).SetRealTime().Id();
}

} // namespace corvella
