#pragma once
// A headless engine with the shell's long-lived services: a back-key manager and a sound
// player on a service node, a PanelManager on the UI root panels open under, the resource
// loader on an assets folder, an in-memory store for the settings record and an audio
// source that records what it was asked.

#include "base/Log.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Prefs.h"
#include "engine/ResourceLoader.h"
#include "engine/RunContext.h"
#include "persist/PermanentData.h"
#include "persist/Storage.h"
#include "shell/AlertPanel.h"
#include "shell/BackKeyManager.h"
#include "shell/PanelManager.h"
#include "shell/ScreenRotateChange.h"
#include "shell/SoundManager.h"
#include "testing/MemoryPrefs.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace corvella::testing {

class RecordingAudio final : public Audio {
public:
    std::set<std::string> Clips = {"Sound/button", "Sound/put", "Sound/undo"};
    std::vector<std::string> Played;
    mutable int Lookups = 0; // HasClip and Play calls: with sound off there must be none

    bool Play(const std::string& clip) override {
        ++Lookups;
        if (!Clips.count(clip)) return false;
        Played.push_back(clip);
        return true;
    }
    bool HasDevice() const override { return true; }
    bool HasClip(const std::string& clip) const override {
        ++Lookups;
        return Clips.count(clip) > 0;
    }
};

class ShellTest : public ::testing::Test {
protected:
    explicit ShellTest(const std::string& assets = CORVELLA_ASSETS_DIR)
        : resources(assets), prefs(MakeMemoryPrefs()), engine(MakeServices()) {
        Log::SetEcho(false);
        Storage::Current().Store = prefs.get();
        PermanentData::Instance().Sound = true;
        engine.SetScreenSize(720, 1280);

        Node* services = engine.Root().AddChild("Services");
        backKeys = services->AddComponent<BackKeyManager>();
        sound = services->AddComponent<SoundManager>();
        uiRoot = engine.Root().AddChild("UiRoot");
        uiRoot->AnchorMin = {0, 0};
        uiRoot->AnchorMax = {1, 1};
        panels = uiRoot->AddComponent<PanelManager>();
    }
    ~ShellTest() override { Log::SetEcho(true); }

    Services MakeServices() {
        Services services;
        services.Store = prefs.get();
        services.Sound = &audio;
        services.Resources = &resources;
        return services;
    }

    void Frames(int count = 1) {
        for (int i = 0; i < count; ++i) engine.Frame(1.0 / 60);
    }
    // Pointer down and up at the node's centre, then one frame.
    void Tap(const Node& node) {
        Vec2 pixels = engine.GetCanvas().LayoutToPixels(node.CanvasPosition());
        engine.Input().QueuePointer(PointerPhase::Down, pixels);
        engine.Input().QueuePointer(PointerPhase::Up, pixels);
        Frames();
    }
    void Back() {
        engine.Input().QueueBack();
        Frames();
    }

    RunContext context; // first made, last gone: the test's records, registries and hooks
    LogCapture log;
    RecordingAudio audio;
    ResourceLoader resources;
    std::unique_ptr<Prefs> prefs;
    Engine engine;
    BackKeyManager* backKeys = nullptr;
    SoundManager* sound = nullptr;
    Node* uiRoot = nullptr;
    PanelManager* panels = nullptr;
};

} // namespace corvella::testing
