#include "app/Application.h"

#include "platform/Ads.h"
#include "platform/Analytics.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Http.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/ResourceLoader.h"
#include "platform/Screen.h"
#include "platform/System.h"

namespace corvella {

namespace {

Services ServicesOf(Platform& platform) {
    Services services;
    services.Time = platform.Time.get();
    services.Rng = platform.Rng.get();
    services.Store = platform.Store.get();
    services.Network = platform.Network.get();
    services.Sound = platform.Sound.get();
    services.Display = platform.Display.get();
    services.Device = platform.Device.get();
    services.Advertising = platform.Advertising.get();
    services.Tracking = platform.Tracking.get();
    services.Resources = platform.Resources.get();
    return services;
}

} // namespace

Application::Application(Platform services, AppConfig appConfig)
    : platform(std::move(services)), config(std::move(appConfig)) {
    EngineSettings settings;
    settings.DragThresholdPixels = config.DragThresholdPixels;
    engine = std::make_unique<Engine>(ServicesOf(platform), settings);
    if (platform.Display) {
        ApplyScreenShape(platform.Display->Width(), platform.Display->Height());
        sizeListener = platform.Display->AddSizeListener([this](int w, int h) { ApplyScreenShape(w, h); });
    }
}

Application::~Application() {
    if (platform.Display && sizeListener) platform.Display->RemoveSizeListener(sizeListener);
    engine.reset(); // nodes go before the services they may use
}

bool Application::Start() {
    if (platform.Tracking) platform.Tracking->Initialize();
    if (platform.Advertising) platform.Advertising->Initialize();
    if (!platform.Resources) return false;
    scene = platform.Resources->Instantiate("GamePlay", engine->Root());
    if (!scene) {
        Log::Error("the table scene \"GamePlay\" could not be built");
        return false;
    }
    return true;
}

void Application::ApplyScreenShape(int width, int height) {
    // The layout is authored for a portrait and a landscape reference; the canvas takes the
    // one that matches the screen's shape.
    engine->GetCanvas().SetReferenceResolution(width > height ? Canvas::LandscapeReference
                                                              : Canvas::PortraitReference);
    engine->SetScreenSize(width, height);
}

void Application::Frame(double dt, const std::function<void()>& draw) { engine->Frame(dt, draw); }

void Application::Resize(int width, int height) {
    if (platform.Display) {
        platform.Display->SetSize(width, height); // listeners re-shape the canvas
    } else {
        ApplyScreenShape(width, height);
    }
}

void Application::Pause() {
    if (paused) return;
    paused = true;
    Notify(Lifecycle::Pause);
    if (platform.Store) platform.Store->Flush();
}

void Application::Resume() {
    if (!paused) return;
    paused = false;
    Notify(Lifecycle::Resume);
}

void Application::Quit() {
    if (quitting) return;
    quitting = true;
    Notify(Lifecycle::Quit);
    if (platform.Store) platform.Store->Flush();
    if (platform.Device) platform.Device->Quit();
}

bool Application::QuitRequested() const {
    return quitting || (platform.Device && platform.Device->QuitRequested());
}

void Application::AddStateProvider(std::string name, StateProvider provider) {
    stateProviders.emplace_back(std::move(name), std::move(provider));
}

void Application::Notify(Lifecycle event) {
    for (auto& listener : lifecycleListeners) listener(event);
}

} // namespace corvella
