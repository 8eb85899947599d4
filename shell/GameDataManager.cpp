#include "shell/GameDataManager.h"

#include "engine/Analytics.h"
#include "engine/Engine.h"
#include "engine/ResourceLoader.h"
#include "persist/GameData.h"
#include "persist/PermanentData.h"
#include "persist/StatisticsData.h"

#include <optional>
#include <string>

namespace corvella {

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
    AmazonPlatform = text && text->find("AmazonAppStore") != std::string::npos;
    return AmazonPlatform;
}

void GameDataManager::SaveData() {
    PermanentData::Instance().Save();
    StatisticsData::Instance().Save();
    GameData& game = GameData::Instance();
    game.Continue = game.GameStatus == GameStatus::Playing;
    if (SaveGameOnTable) SaveGameOnTable();
}

void GameDataManager::OnApplicationPause() {
    if (OnceADayCheck) OnceADayCheck();
    SaveData();
}

void GameDataManager::OnApplicationQuit() { SaveData(); }

} // namespace corvella
