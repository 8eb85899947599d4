#include "app/Application.h"

#include "app/RecordJson.h"

#include "ads/AdmobNativeAdManager.h"
#include "ads/RecommendAdPanel.h"

#include "base/Log.h"
#include "base/Random.h"
#include "core/GamePlay.h"
#include "core/TableAutomation.h"
#include "daily/MonthPanel.h"
#include "daily/OnceADayCheck.h"
#include "daily/TimeHelper.h"
#include "dialogs/DailyChallengePanel.h"
#include "dialogs/DailyItem.h"
#include "dialogs/Dialogs.h"
#include "dialogs/QuitPanel.h"
#include "engine/Ads.h"
#include "engine/Analytics.h"
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Http.h"
#include "engine/Prefs.h"
#include "engine/ResourceLoader.h"
#include "engine/Screen.h"
#include "engine/System.h"
#include "persist/GameData.h"
#include "persist/PermanentData.h"
#include "persist/StatisticsData.h"
#include "persist/Storage.h"
#include "shell/BackKeyManager.h"
#include "shell/GameDataManager.h"
#include "shell/GameSettings.h"
#include "shell/KeyboardManager.h"
#include "shell/PanelManager.h"
#include "shell/ShellPanels.h"
#include "shell/SoundManager.h"
#include "table/ScreenRotation.h"
#include "table/TableComponents.h"

#include <cstdio>
#include <string_view>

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

// The open calendar's month as a script sees it; null while it is closed. It reads the
// record without adding to it, so asking never changes what is saved.
nlohmann::json CalendarState() {
    const DailyChallengePanel* panel = DailyChallengePanel::Existing();
    if (!panel || !panel->Visible()) return nullptr;
    const DateTime shown = panel->ReferDateTime;
    const DateTime today = panel->Now();
    char todayText[16];
    std::snprintf(todayText, sizeof todayText, "%04d-%02d-%02d", today.Year(), today.Month(), today.Day());
    nlohmann::json cells = nlohmann::json::array();
    nlohmann::json selected = nullptr;
    for (const DailyItem* item : panel->DailyChallengeItemList) {
        if (item->DateNumber > panel->MonthTotalDay()) continue;
        if (item->SelectItem) selected = item->DateNumber;
        cells.push_back({{"day", item->DateNumber},
                         {"mark", item->getCrown},
                         {"playable", item->hasDayAlready},
                         {"selected", item->SelectItem}});
    }
    const PermanentData& record = PermanentData::Instance();
    const auto month = record.MonthDataDictionary.find(PermanentData::MonthKey(shown.Year(), shown.Month()));
    const int32_t count = month == record.MonthDataDictionary.end() ? 0 : month->second;
    return {{"year", shown.Year()}, {"month", shown.Month()},
            {"today", todayText},   {"selected", selected},
            {"cells", cells},       {"cup", DailyChallengePanel::CupLevel(count, panel->MonthTotalDay())},
            {"count", count}};
}

// The native-ad service's flags and what the ad areas show, as a script sees them.
nlohmann::json AdsState(const Ads* source) {
    const AdmobNativeAdManager* manager = AdmobNativeAdManager::Instance();
    const QuitPanel* quit = QuitPanel::Existing();
    const char* shown = quit ? quit->Shown() : nullptr;
    nlohmann::json promo = nullptr;
    if (shown && std::string_view(shown) == "prize" && quit->ad) promo = quit->ad->Name;
    else if (const RecommendAdPanel* panel = RecommendAdPanel::Instance()) promo = panel->ad.Name;
    return {{"loaded", manager && manager->nativeAdLoaded},
            {"error", manager && manager->errorLoad},
            {"shown", shown ? nlohmann::json(shown) : nlohmann::json(nullptr)},
            {"promo", promo},
            {"muted", source && source->Muted()}};
}

} // namespace

Application::Application(Platform runPlatform, AppConfig appConfig)
    : platform(std::move(runPlatform)), config(std::move(appConfig)) {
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
    // The records read and write through this run's store, random source and clock.
    Storage& storage = Storage::Current();
    storage.Store = platform.Store.get();
    storage.Rng = platform.Rng.get();
    storage.Time = platform.Time.get();

    StartServices();
    gameDataManager->StartApplication();

    if (!platform.Resources) return false;
    scene = platform.Resources->Instantiate("GamePlay", engine->Root());
    if (!scene) {
        Log::Error("the table scene \"GamePlay\" could not be built");
        return false;
    }
    table = OpenTable(*scene);
    if (!table) {
        Log::Error("the game controller could not start on the table scene");
        return false;
    }
    AddStateProvider("status", [] { return TableAutomation::Status(GameData::Instance()); });
    AddStateProvider("piles", [this] { return TableAutomation::Piles(*table); });
    AddStateProvider("game", [] { return TableAutomation::Game(GameData::Instance()); });
    AddStateProvider("undo", [this] { return TableAutomation::Undo(*table); });
    AddStateProvider("watch", [this] { return TableAutomation::Watch(*table); });
    AddStateProvider("layout", [this] { return TableAutomation::Layout(*table); });
    return true;
}

void Application::StartServices() {
    // The long-lived services sit on one node drawn under everything; the table scene and
    // its dialogs come and go above it.
    RegisterShellPanels();
    RegisterDialogs();
    // The daily panels sit above the dialogs' layer, which cannot name them.
    MonthPanel::Register();
    RegisterTableComponents();

    // The run's settings: the shipped file under the --config overrides.
    std::vector<std::string> settingsWarnings;
    GameSettings& settings = GameSettings::Current();
    settings = SettingsForRun(config, platform.Resources.get(), settingsWarnings);
    for (const std::string& warning : settingsWarnings) Log::Warning(warning);
    static_cast<GameSettings&>(config) = settings;
    engine->Settings().DragThresholdPixels = settings.DragThresholdPixels;

    serviceNode = engine->Root().AddChild("Services");
    gameDataManager = serviceNode->AddComponent<GameDataManager>();
    serviceNode->AddComponent<SoundManager>();
    serviceNode->AddComponent<BackKeyManager>();
    serviceNode->AddComponent<KeyboardManager>();
    serviceNode->AddComponent<ScreenRotation>();
    // The first ad loads while the player plays, ready for the first dialog with an ad area.
    serviceNode->AddComponent<AdmobNativeAdManager>()->NativeAdInit();
    GamePlay::OpenRecommendAd = [this] {
        if (platform.Rng) RecommendAdPanel::OfferAtStartUp(*platform.Rng);
    };

    // The time service asks for the time at once. The table's daily button and the
    // once-a-day check reach the daily layer through hooks of the layers below it.
    serviceNode->AddComponent<TimeHelper>()->Start();
    GamePlay::TimeSyncSuccess = [] {
        const TimeHelper* helper = TimeHelper::Instance();
        return helper && helper->SyncSuccess();
    };
    DailyChallengePanel::TrustedNow = [] {
        const TimeHelper* helper = TimeHelper::Instance();
        return helper ? helper->Now() : DateTime();
    };
    Clock* clock = platform.Time.get();
    gameDataManager->OnceADayCheck = [clock] {
        if (clock) RunOnceADayCheck(clock->LocalNow());
    };

    AddStateProvider("panels", [] {
        nlohmann::json keys = nlohmann::json::array();
        if (BackKeyManager* manager = BackKeyManager::Instance()) {
            for (const std::string& key : manager->Keys()) keys.push_back(key);
        }
        return keys;
    });
    AddStateProvider("settings", [] { return RecordToJson(PermanentData::Instance()); });
    AddStateProvider("links", [this] {
        return platform.Device ? nlohmann::json(platform.Device->OpenedUrls()) : nlohmann::json::array();
    });
    AddStateProvider("calendar", [] { return CalendarState(); });
    AddStateProvider("ads", [this] { return AdsState(platform.Advertising.get()); });
    AddStateProvider("statistics", [] { return RecordToJson(StatisticsData::Instance()); });
    // Replaces the runner's own "time": virtual seconds since start, and the trusted clock.
    AddStateProvider("time", [clock] {
        const TimeHelper* helper = TimeHelper::Instance();
        const bool synced = helper && helper->SyncSuccess();
        nlohmann::json now = synced ? nlohmann::json(helper->Now().ToXmlText()) : nlohmann::json(nullptr);
        return nlohmann::json{{"virtual", clock ? clock->RealTimeSinceStart() : 0.0}, {"sync", synced}, {"now", now}};
    });
}

void Application::ApplyScreenShape(int width, int height) {
    // The layout is authored for a portrait and a landscape reference; the canvas takes the
    // one that matches the screen's shape.
    engine->GetCanvas().SetReferenceResolution(width > height ? Canvas::LandscapeReference : Canvas::PortraitReference);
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

bool Application::Pause() {
    if (paused) return true;
    paused = true;
    // Every record the save-all step writes is flushed by the storage pipeline itself.
    return gameDataManager && gameDataManager->OnApplicationPause();
}

void Application::Resume() {
    if (!paused) return;
    paused = false;
}

bool Application::Quit() {
    if (quitting) return true;
    quitting = true;
    const bool saved = gameDataManager && gameDataManager->OnApplicationQuit();
    if (platform.Device) platform.Device->Quit();
    return saved;
}

bool Application::QuitRequested() const { return quitting || (platform.Device && platform.Device->QuitRequested()); }

void Application::AddStateProvider(std::string name, StateProvider provider) {
    stateProviders.emplace_back(std::move(name), std::move(provider));
}

} // namespace corvella
