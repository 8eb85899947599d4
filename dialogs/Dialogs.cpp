/*
 * Ties the names by which dialogs are opened to their classes, and teaches the template loader to
 * build the calendar's day cells. Registration has to come before the first dialog is opened by
 * name.
 */
#include "dialogs/Dialogs.h"

#include "ads/AdmobNativeItem.h"
#include "ads/RecommendAdPanel.h"
#include "engine/UiTemplate.h"
#include "shell/PanelManager.h"

// settings-includes
#include "dialogs/BackgroundPanel.h"
#include "dialogs/CardBackPanel.h"
#include "dialogs/CardFacePanel.h"
#include "dialogs/PrivacyPolicyPanel.h"
#include "dialogs/SettingPanel.h"

// game-includes
#include "dialogs/DailyChallengePanel.h"
#include "dialogs/DailyChallengeWinPanel.h"
#include "dialogs/DailyItem.h"
#include "dialogs/GameOverPanel.h"
#include "dialogs/GoodbyePanel.h"
#include "dialogs/NewPanel.h"
#include "dialogs/QuitPanel.h"
#include "dialogs/RateUsPanel.h"
#include "dialogs/ResetDataPanel.h"
#include "dialogs/StatisticsPanel.h"
#include "dialogs/WinPanel.h"

namespace corvella {

void RegisterDialogs() {
    // settings-registrations
    PanelManager::Register<SettingPanel>("SettingPanel");
    PanelManager::Register<BackgroundPanel>("BackgroundPanel");
    PanelManager::Register<CardFacePanel>("CardFacePanel");
    PanelManager::Register<CardBackPanel>("CardBackPanel");
    PanelManager::Register<PrivacyPolicyPanel>("PrivacyPolicyPanel");

    // game-registrations
    PanelManager::Register<StatisticsPanel>("StatisticsPanel");
    PanelManager::Register<ResetDataPanel>("ResetDataPanel");
    PanelManager::Register<WinPanel>("WinPanel");
    PanelManager::Register<GameOverPanel>("GameOverPanel");
    // The name differs from the class here: callers must ask for "NewGamePanel", not "NewPanel".
    PanelManager::Register<NewPanel>("NewGamePanel");
    // DailyChallengeWinPanel.cpp repeats this name and the next one as its own constants, to open
    // the calendar and to find itself among the open panels, so a rename has to be made in both
    // places.
    PanelManager::Register<DailyChallengePanel>("DailyChallengePanel");
    PanelManager::Register<DailyChallengeWinPanel>("DailyChallengeWinPanel");
    PanelManager::Register<QuitPanel>("QuitPanel");
    // The ad areas of the quit and new-game dialogs, and the start-up promotion.
    AdmobNativeItem::Register();
    RecommendAdPanel::Register();
    PanelManager::Register<RateUsPanel>("RateUsPanel");
    PanelManager::Register<GoodbyePanel>("GoodbyePanel");
    // The calendar's day cells carry their day in the template.
    if (!UiTemplate::IsComponentRegistered("DailyItem")) {
        UiTemplate::RegisterComponent("DailyItem", [](Node& node, const ComponentFields& fields) {
            // DailyItem::Bind writes DateNumber out as the cell's text, so it is set here, as soon
            // as the component is added. A template value of 7 makes the cell for the 7th; a cell
            // without the field gets 0, which is no day of any month.
            node.AddComponent<DailyItem>()->DateNumber = static_cast<int>(fields.Number("DateNumber").value_or(0));
        });
    }
}

} // namespace corvella
