#include "dialogs/GameOverPanel.h"

#include "core/GamePlay.h"
#include "dialogs/NewGameValues.h"
#include "engine/Node.h"
#include "persist/GameData.h"
#include "persist/StatisticsData.h"

namespace corvella {

namespace {

// The table, after the lost game's win streak is broken; null, with nothing broken, when
// there is no table to play on.
GamePlay* LeaveLostGame() {
    GamePlay* table = GamePlay::Instance();
    if (table) StatisticsData::Instance().BreakWinStreak(GameData::Instance());
    return table;
}

} // namespace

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
    switch (static_cast<GameOverPanelButton>(index)) {
    case GameOverPanelButton::Close: break;
    case GameOverPanelButton::Replay: ReplayDeal(); break;
    case GameOverPanelButton::NewGame: StartNewGame(); break;
    }
}

void GameOverPanel::ReplayDeal() {
    GamePlay* table = LeaveLostGame();
    if (!table) return;
    GameData& game = GameData::Instance();
    SetNewGameValues(game);
    game.Restart = true; // the recorded deal is dealt again
    StatisticsData::Instance().AddPlayCount(game);
    table->StartGame();
}

void GameOverPanel::StartNewGame() {
    GamePlay* table = LeaveLostGame();
    if (!table) return;
    GameData& game = GameData::Instance();
    if (game.WinDeal || game.DailyGame) {
        table->StartWinDealGame();
        return;
    }
    SetNewGameValues(game);
    table->StartGame();
    StatisticsData::Instance().AddPlayCount(game);
}

bool GameOverPanel::OnBackKeyPressed() {
    OnClick(static_cast<int>(GameOverPanelButton::Close));
    return false;
}

} // namespace corvella
