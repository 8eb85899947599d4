#include "dialogs/GoodbyePanel.h"

#include "core/GamePlay.h"
#include "dialogs/NewGameValues.h"
#include "persist/GameData.h"
#include "persist/StatisticsData.h"

namespace corvella {

void GoodbyePanel::Show() { RegisterShown(); }

void GoodbyePanel::Hide() { DestroyAndUnregister(); }

void GoodbyePanel::OnClick(int) {
    PlayBtnClick();
    StartRandomDeal();
    Hide();
}

void GoodbyePanel::StartRandomDeal() {
    GamePlay* table = GamePlay::Instance();
    if (!table) return;
    // Coming back is a fresh start: a shuffled deal with the settings in force, whatever kind
    // of deal was left on the table.
    GameData& game = GameData::Instance();
    game.DailyGame = false;
    game.WinDeal = false;
    SetNewGameValues(game);
    StatisticsData::Instance().AddPlayCount(game);
    table->StartGame();
}

bool GoodbyePanel::OnBackKeyPressed() {
    OnClick(static_cast<int>(GoodbyePanelButton::NewGame));
    return false;
}

} // namespace corvella
