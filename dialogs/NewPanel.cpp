#include "dialogs/NewPanel.h"

#include "core/GamePlay.h"
#include "dialogs/NewGameValues.h"
#include "engine/Node.h"
#include "persist/GameData.h"
#include "persist/StatisticsData.h"
#include "shell/AlertPanel.h"
#include "shell/PanelManager.h"

namespace corvella {

void NewPanel::Show() {
    MaskImage = GetNode()->Find("MaskImage");
    PanelTransform = GetNode()->Find("PanelTransform");
    FadeMaskIn();
    PopIn();
    RegisterShown();
    // No native ad is shown in this dialog yet, so the box keeps the middle in both
    // orientations.
    if (PanelTransform) PanelTransform->Position = {0, 0, 0};
}

void NewPanel::Hide() { DestroyAndUnregister(); }

void NewPanel::OnClick(int index) {
    PlayBtnClick();
    GamePlay* table = GamePlay::Instance();
    GameData& game = GameData::Instance();
    switch (index) {
    case 0:
        if (table && game.GameStatus != GameStatus::Playing) table->SetNewGameButtonEffect(true);
        break;
    case 1:
    case 3:
        if (!table) break;
        if (index == 1) {
            game.DailyGame = false;
            game.WinDeal = false;
        }
        SetNewGameValues(game);
        // A replay deals the recorded deal again; a winnable deal or a daily challenge keeps
        // its flags.
        if (index == 3) game.Restart = true;
        StatisticsData::Instance().AddPlayCount(game);
        table->StartGame();
        break;
    case 2:
        if (!table) break;
        // Under Vegas scoring the request is refused and the game on the table goes on, so
        // a daily challenge in progress must stay one.
        if (!GamePlay::WinDealRefused()) {
            game.Continue = false;
            game.DailyGame = false;
        }
        table->StartWinDealGame();
        break;
    case 4:
        OpenDailyChallenge();
        break;
    default:
        break;
    }
    Hide();
}

void NewPanel::OpenDailyChallenge() {
    if (GamePlay::TimeSyncSuccess && GamePlay::TimeSyncSuccess()) {
        PanelManager::ShowOrOpen("DailyChallengePanel");
        return;
    }
    if (AlertPanel* alert = AlertPanel::Instance()) alert->Show(AlertPanelDesc::DailyNetError);
}

bool NewPanel::OnBackKeyPressed() {
    OnClick(0);
    return false;
}

} // namespace corvella
