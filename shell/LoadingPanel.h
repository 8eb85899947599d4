#pragma once
// The loading panel shown while a deal is fetched: a dimmed table and a spinner; it
// swallows the back key. Callers: CreateLoadingPanel(), then Instance()->Show(); later
// Instance()->Hide() if Instance() is not empty.

#include "engine/MonoInstance.h"
#include "shell/BasePanel.h"

namespace corvella {

class LoadingPanel final : public BasePanel, public MonoInstance<LoadingPanel> {
public:
    // Set when the panel is created; empty again once it is destroyed (or hidden).
    static LoadingPanel* Instance();
    // Instantiates "LoadingPanel" under PanelManager's node when there is none.
    static void CreateLoadingPanel();

    void Show() override;
    void Hide() override;
    bool OnBackKeyPressed() override { return false; }

protected:
    void Start() override {} // shown by its caller
    void FrameStep(float dt) override;
};

} // namespace corvella
