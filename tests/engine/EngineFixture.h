#pragma once
// A headless engine on a 720×1280 screen with no services, and helpers that press and
// drag the real pointer at layout points.

#include "engine/Engine.h"
#include "engine/Image.h"

#include <gtest/gtest.h>

namespace corvella::testing {

class EngineTest : public ::testing::Test {
protected:
    EngineTest() : engine(Services{}) { engine.SetScreenSize(720, 1280); }

    Node& AddBox(Node& parent, const char* name, Vec2 position, Vec2 size, bool touchable = true) {
        Node* node = parent.AddChild(name);
        node->Position = {position.x, position.y, 0};
        node->Size = size;
        node->AddComponent<Image>()->Touchable = touchable;
        return *node;
    }
    Vec2 Pixels(Vec2 layout) { return engine.GetCanvas().LayoutToPixels(layout); }
    void Pointer(PointerPhase phase, Vec2 layout) { engine.Input().QueuePointer(phase, Pixels(layout)); }
    void Tap(Vec2 layout) {
        Pointer(PointerPhase::Down, layout);
        Pointer(PointerPhase::Up, layout);
        engine.Frame(1.0 / 60);
    }
    void Frames(int count, double dt = 1.0 / 60) {
        for (int i = 0; i < count; ++i) engine.Frame(dt);
    }

    Engine engine;
};

} // namespace corvella::testing
