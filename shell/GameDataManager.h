#pragma once
// The application service: lives for the whole run on the long-lived service node, starts the
// application's records and services, and saves everything when the application is paused or
// quits. The table, which sits above the shell, hands in how to save the game in progress.

#include "engine/Component.h"
#include "engine/MonoInstance.h"

#include <functional>

namespace corvella {

class ResourceLoader;

class GameDataManager final : public Component, public MonoInstance<GameDataManager> {
public:
    // The build is for the Amazon Appstore; settled at start.
    static bool& AmazonPlatform();

    // The application's first run, before the table scene is built: starts the analytics
    // service, counts the launch, runs the once-a-day check, works out the store and, for an
    // Amazon build, sends the "AmazonPlatform" design event.
    void StartApplication();

    // Saves the settings record, then the statistics, marks the game to be resumed exactly
    // when it is being played, and lets the table save it (when there is a table). Returns
    // whether everything reached durable storage.
    bool SaveData();

    // The application goes to the background: the once-a-day check, then SaveData.
    // Both return what SaveData returns.
    bool OnApplicationPause();
    bool OnApplicationQuit();

    // Reads the "BillingMode" text resource: an Amazon build exactly when it holds
    // "AmazonAppStore"; missing or empty means not. Sets and returns AmazonPlatform.
    static bool CheckAmazonPlatform(const ResourceLoader* resources);

    // Tells the player, once a run, when the store found at start had to be set aside and
    // when what they do is not being kept; over the table, when no other alert is open.
    void Update(float dt) override;

    // Set by the table while it exists: saves the game in progress (GamePlay.SaveGameData).
    std::function<void()> SaveGameOnTable;
    // The once-a-day check of the settings record (daily/OnceADayCheck.h), set by the
    // application; the shell sits below the daily layer and only calls it.
    std::function<void()> OnceADayCheck;

private:
    bool toldSetAside = false;
    bool toldNotKept = false;
};

} // namespace corvella
