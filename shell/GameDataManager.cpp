#include "shell/GameDataManager.h"

#include "persist/GameData.h"
#include "persist/PermanentData.h"
#include "persist/StatisticsData.h"

namespace corvella {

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
