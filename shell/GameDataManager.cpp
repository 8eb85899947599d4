#include "shell/GameDataManager.h"

#include "engine/Analytics.h"
#include "engine/Engine.h"
#include "engine/ResourceLoader.h"
#include "engine/RunContext.h"
#include "persist/GameData.h"
#include "persist/PermanentData.h"
#include "persist/StatisticsData.h"

#include <optional>
#include <string>

namespace corvella {

namespace {

// The store the build is for, a part of the run's context.
struct StoreFlavour {
    bool Amazon = false;
};

} // namespace

bool& GameDataManager::AmazonPlatform() { return RunContext::Current().Get<StoreFlavour>().Amazon; }

void GameDataManager::StartApplication() {
    const Services& services = GetEngine().Platform();
    if (services.Tracking) services.Tracking->Initialize();
    PermanentData::Instance().Launch += 1;
    if (OnceADayCheck) OnceADayCheck();
    if (CheckAmazonPlatform(services.Resources) && services.Tracking) {
        services.Tracking->DesignEvent("AmazonPlatform");
    }
}

bool GameDataManager::CheckAmazonPlatform(const ResourceLoader* resources) {
    std::optional<std::string> text = resources ? resources->LoadText("BillingMode") : std::nullopt;
    AmazonPlatform() = text && text->find("AmazonAppStore") != std::string::npos;
    return AmazonPlatform();
}

bool GameDataManager::SaveData() {
    // Every record is written even when an earlier one failed.
    bool saved = PermanentData::Instance().Save();
    saved = StatisticsData::Instance().Save() && saved;
    GameData& game = GameData::Instance();
    // A game being played is one to resume; the table, saving next, says so too of a game it
    // was still dealing.
    game.Continue = game.GameStatus == GameStatus::Playing;
    if (SaveGameOnTable) SaveGameOnTable();
    return saved;
}

void GameDataManager::OnApplicationPause() {
    if (OnceADayCheck) OnceADayCheck();
    SaveData();
}

void GameDataManager::OnApplicationQuit() { SaveData(); }

} // namespace corvella
