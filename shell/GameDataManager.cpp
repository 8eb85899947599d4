#include "shell/GameDataManager.h"

#include "engine/Analytics.h"
#include "engine/Engine.h"
#include "engine/Prefs.h"
#include "engine/ResourceLoader.h"
#include "engine/RunContext.h"
#include "persist/GameData.h"
#include "persist/PermanentData.h"
#include "persist/SaveDataHelper.h"
#include "persist/StatisticsData.h"
#include "shell/AlertPanel.h"
#include "shell/PanelManager.h"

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
    // The three records reach the store together: a crash in the middle of saving keeps the
    // last save whole rather than new settings beside an old (or no) game.
    SaveBatch batch;
    PermanentData::Instance().Save();
    StatisticsData::Instance().Save();
    GameData& game = GameData::Instance();
    // A game being played is one to resume; the table, saving next, says so too of a game it
    // was still dealing.
    game.Continue = game.GameStatus == GameStatus::Playing;
    if (SaveGameOnTable) SaveGameOnTable();
    return batch.Commit();
}

void GameDataManager::Update(float) {
    const Prefs* store = GetEngine().Platform().Store;
    if (!store) return;
    // What there is to tell, most frames nothing: the set-aside store is known from the start,
    // a store not keeping progress from the last save.
    if (!toldSetAside && store->SetAsidePath().empty()) toldSetAside = true; // nothing to tell
    const bool tellSetAside = !toldSetAside;
    const bool tellNotKept = !tellSetAside && !toldNotKept && !store->Durable();
    if (!tellSetAside && !tellNotKept) return;
    // Shown over the table, after whatever alert is open now.
    if (AlertPanel::Existing() || !PanelManager::Instance()) return;
    (tellSetAside ? toldSetAside : toldNotKept) = true;
    if (AlertPanel* alert = AlertPanel::Instance())
        alert->Show(tellSetAside ? AlertPanelDesc::StoreSetAside : AlertPanelDesc::StoreNotKept);
}

bool GameDataManager::OnApplicationPause() {
    if (OnceADayCheck) OnceADayCheck();
    return SaveData();
}

bool GameDataManager::OnApplicationQuit() { return SaveData(); }

} // namespace corvella
