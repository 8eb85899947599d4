#pragma once
// A headless engine with the services the table controller uses, for the benchmarks that
// run the real table: the run's records in memory, a virtual clock, a fixed seed and the
// service node's sound, back-key and orientation components.

#include "base/Log.h"
#include "base/Random.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Prefs.h"
#include "engine/ResourceLoader.h"
#include "engine/RunContext.h"
#include "engine/Screen.h"
#include "persist/PermanentData.h"
#include "persist/Storage.h"
#include "shell/BackKeyManager.h"
#include "shell/SoundManager.h"
#include "table/ScreenRotation.h"
#include "table/TableComponents.h"
#include "testing/MemoryPrefs.h"

#include <memory>

namespace corvella {

struct BenchTable {
    RunContext context; // first made, last gone: the run's records, settings and hooks
    std::unique_ptr<Prefs> prefs = MakeMemoryPrefs();
    VirtualClock clock;
    Random rng{42};
    Screen screen;
    ResourceLoader resources{CORVELLA_ASSETS_DIR};
    std::unique_ptr<Engine> engine;

    BenchTable() {
        Log::SetEcho(false);
        Storage& storage = Storage::Current();
        storage.Store = prefs.get();
        storage.Rng = &rng;
        storage.Time = &clock;
        RegisterTableComponents();
        Services services;
        services.Time = &clock;
        services.Rng = &rng;
        services.Store = prefs.get();
        services.Display = &screen;
        services.Resources = &resources;
        engine = std::make_unique<Engine>(services);
        engine->SetScreenSize(720, 1280);
        Node* serviceNode = engine->Root().AddChild("Services");
        serviceNode->AddComponent<SoundManager>();
        serviceNode->AddComponent<BackKeyManager>();
        serviceNode->AddComponent<ScreenRotation>();
        PermanentData::Instance().FirstPlayGame = true;
        PermanentData::Instance().Launch = 1;
    }
    ~BenchTable() { engine.reset(); }

    void Step(double dt) {
        clock.BeginFrame(dt);
        engine->Frame(dt);
    }
};

} // namespace corvella
