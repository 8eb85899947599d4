#include "dialogs/GameOverPanel.h"

#include "core/GamePlay.h"
#include "dialogs/NewGameValues.h"
#include "engine/Node.h"
#include "persist/GameData.h"
#include "persist/StatisticsData.h"

namespace corvella {

void GameOverPanel::Show() {
    PanelTransform = GetNode()->Find("PanelTransform");
    MaskImage = GetNode()->Find("MaskImage");
    FadeMaskIn();
    PopIn("PanelTransform", 0.3f, DefaultEase); // a plain grow, not the overshoot of the other dialogs
    PlaySound("lost");
    RegisterShown();
}

void GameOverPanel::Hide() { DestroyAndUnregister(); }

void GameOverPanel::OnClick(int index) {
    PlayBtnClick();
    Hide();
    if (index != 1 && index != 2) return;
    GamePlay* table = GamePlay::Instance();
    if (!table) return;
    GameData& game = GameData::Instance();
    StatisticsData& statistics = StatisticsData::Instance();
    statistics.BreakWinStreak(game);
    if (index == 1) {
        SetNewGameValues(game);
        game.Restart = true; // the recorded deal is dealt again
        statistics.AddPlayCount(game);
        table->StartGame();
    } else if (game.WinDeal || game.DailyGame) {
        table->StartWinDealGame();
    } else {
        SetNewGameValues(game);
        table->StartGame();
        statistics.AddPlayCount(game);
    }
}

bool GameOverPanel::OnBackKeyPressed() {
    OnClick(0);
    return false;
}

} // namespace corvella
