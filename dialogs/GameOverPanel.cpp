#include "dialogs/GameOverPanel.h"

#include "core/GamePlay.h"
#include "dialogs/NewGameValues.h"
#include "persist/GameData.h"
#include "persist/StatisticsData.h"
#include "platform/Engine.h"
#include "platform/Node.h"
#include "platform/Tween.h"

namespace corvella {

void GameOverPanel::Show() {
    PanelTransform = GetNode()->Find("PanelTransform");
    MaskImage = GetNode()->Find("MaskImage");
    FadeMaskIn();
    if (PanelTransform) {
        PanelTransform->Scale = {0, 0, 1};
        GetEngine().GetTweens().ScaleTo(*PanelTransform, Vec3{1, 1, 1}, 0.3f);
    }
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
