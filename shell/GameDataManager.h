#pragma once
// The application service: lives for the whole run on the long-lived service node and
// saves everything when the application is paused or quits. The table, which sits above
// the shell, hands in how to save the game in progress.

#include "platform/Component.h"
#include "platform/MonoInstance.h"

#include <functional>

namespace corvella {

class GameDataManager final : public Component, public MonoInstance<GameDataManager> {
public:
    // Saves the settings record, then the statistics, marks the game to be resumed exactly
    // when it is being played, and lets the table save it (when there is a table).
    void SaveData();

    // The application goes to the background: the once-a-day check, then SaveData.
    void OnApplicationPause();
    void OnApplicationQuit();

    // Set by the table while it exists: saves the game in progress (GamePlay.SaveGameData).
    std::function<void()> SaveGameOnTable;
    // The once-a-day check of the settings record (daily/OnceADayCheck.h), set by the
    // application; the shell sits below the daily layer and only calls it.
    std::function<void()> OnceADayCheck;
};

} // namespace corvella
