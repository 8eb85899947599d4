/*
 * Opens the loading panel through PanelManager and turns its spinner each frame. Instance() treats
 * a panel whose node is marked destroyed as gone, so CreateLoadingPanel() can open a new one right
 * after Hide().
 */
#include "shell/LoadingPanel.h"

#include "base/Log.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "shell/PanelManager.h"

#include <cmath>

namespace corvella {

namespace {
constexpr float SpinnerDegreesPerSecond = 300; // one turn in 1.2 s, clockwise
} // namespace

LoadingPanel* LoadingPanel::Instance() {
    LoadingPanel* panel = MonoInstance<LoadingPanel>::Instance();
    return panel && panel->GetNode() && !panel->GetNode()->IsDestroyed() ? panel : nullptr;
}

void LoadingPanel::CreateLoadingPanel() {
    if (Instance()) return;
    PanelManager* manager = PanelManager::Instance();
    if (!manager) {
        Log::Error("LoadingPanel cannot open: there is no PanelManager to open it under");
        return;
    }
    manager->Open("LoadingPanel");
}

void LoadingPanel::Show() { RegisterShown(); }

void LoadingPanel::Hide() { DestroyAndUnregister(); }

void LoadingPanel::FrameStep(float dt) {
    if (Node* spinner = GetNode()->FindDescendant("Spinner")) {
        GetEngine().KeepAnimating();
        // fmod keeps the sign and bounds the angle: from -350 a step of 0.1 s gives -380, stored
        // as -20.
        spinner->Rotation = std::fmod(spinner->Rotation - SpinnerDegreesPerSecond * dt, 360.0f);
    }
}

} // namespace corvella
