#pragma once
// The running game: the platform services, the engine, the long-lived services and the
// table scene, and the lifecycle (pause, resume, quit) that backends and scripts report;
// pause and quit run the save-all step. Subsystems add their automation state here.

#include "app/AppConfig.h"
#include "base/Random.h"
#include "engine/Ads.h"
#include "engine/Analytics.h"
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/Http.h"
#include "engine/Prefs.h"
#include "engine/ResourceLoader.h"
#include "engine/RunContext.h"
#include "engine/Screen.h"
#include "engine/System.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace corvella {

class GameDataManager;
class GamePlay;

// The services the application runs on, made by main() (or a test) for one backend.
// Members go last to first, so a service comes after those it uses: the sound reads the
// resources, and the ads hold the network and the resources (their memory sprites) and
// cancel and release what they hold as they go.
struct Platform {
    std::unique_ptr<Clock> Time;
    std::unique_ptr<Random> Rng;
    std::unique_ptr<Prefs> Store;
    std::unique_ptr<ResourceLoader> Resources;
    std::unique_ptr<Http> Network;
    std::unique_ptr<Audio> Sound;
    std::unique_ptr<Screen> Display;
    std::unique_ptr<System> Device;
    std::unique_ptr<Ads> Advertising;
    std::unique_ptr<Analytics> Tracking;
};

class Application {
public:
    Application(Platform platform, AppConfig config);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Opens the table scene. Returns false (logged) when its template cannot be built.
    bool Start();

    Engine& GetEngine() { return *engine; }
    const AppConfig& Config() const { return config; }
    Platform& Services() { return platform; }
    Node* Scene() const { return scene; }
    GamePlay* Table() const { return table; } // the game controller, once started

    // One frame of dt seconds; draw runs at the frame's drawing point.
    void Frame(double dt, const std::function<void()>& draw = {});
    // The screen became this size (a resize or a rotation).
    void Resize(int width, int height);

    // Pause and Quit save everything; each returns whether it all reached durable storage
    // (a second Pause before a Resume saves nothing and returns true).
    bool Pause();
    void Resume();
    bool Quit(); // saves as the platform's quit does; the loop then ends
    bool IsPaused() const { return paused; }
    bool QuitRequested() const;

    // Members added to the automation `state` answer, each under its name.
    using StateProvider = std::function<nlohmann::json()>;
    void AddStateProvider(std::string name, StateProvider provider);
    const std::vector<std::pair<std::string, StateProvider>>& StateProviders() const { return stateProviders; }

private:
    void StartServices();
    void ApplyScreenShape(int width, int height);

    // The run's game state: records, settings, registries and hooks. Made first and gone
    // last, so every node and service that reaches it goes before it.
    RunContext context;
    Platform platform;
    AppConfig config;
    std::unique_ptr<Engine> engine;
    Node* scene = nullptr;
    Node* serviceNode = nullptr; // the long-lived services
    GamePlay* table = nullptr;
    GameDataManager* gameDataManager = nullptr;
    bool paused = false;
    bool quitting = false;
    int sizeListener = 0;
    std::vector<std::pair<std::string, StateProvider>> stateProviders;
};

} // namespace corvella
