/*
 * Records a won game, shows its figures and leads back to the table. Show does the recording and
 * filling on its first run only. Each button passes through OnClick, which closes the dialog and
 * clears the table before it either pulses the new-game button or calls StartNextGame. That method
 * is static and needs no open dialog, only the table and the shared game data.
 */
#include "dialogs/WinPanel.h"

#include "core/GamePlay.h"
#include "dialogs/NewGameValues.h"
#include "dialogs/WinFigures.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "persist/GameData.h"
#include "persist/StatisticsData.h"

#include <string>

namespace corvella {

void WinPanel::FindFields() {
    Node& root = *GetNode();
    YourScoreText = root.FindComponent<Text>("PanelTransform/ThisGame/YourScoreText");
    YourTimeText = root.FindComponent<Text>("PanelTransform/ThisGame/YourTimeText");
    YourMoveText = root.FindComponent<Text>("PanelTransform/ThisGame/YourMoveText");
    BestScoreText = root.FindComponent<Text>("PanelTransform/Best/BestScoreText");
    BestTimeText = root.FindComponent<Text>("PanelTransform/Best/BestTimeText");
    BestStepText = root.FindComponent<Text>("PanelTransform/Best/BestStepText");
    RecordImage = root.Find("PanelTransform/RecordImage");
}

void WinPanel::Show() {
    FindFields();
    FadeMaskIn();
    PopIn();
    if (!recorded) {
        recorded = true;
        // Recording comes before filling, so a beaten record is shown with its new value.
        const NewRecordFlags flags = StatisticsData::Instance().RecordWin(GameData::Instance(), WinDialog::Ordinary);
        // The texts are matched to WinFigureTexts by position; a swapped pair would compile.
        FillWinFigures({YourScoreText, YourTimeText, YourMoveText, BestScoreText, BestTimeText, BestStepText},
                       /*forceHours=*/true);
        // Hidden until the stamp's step shows it; without a new record it stays hidden.
        if (RecordImage) RecordImage->SetActive(false);
        if (flags.Any()) ShowRecordStamp();
    }
    RegisterShown();
}

void WinPanel::ShowRecordStamp() {
    // The stamp drops onto the panel from five times its size half a second after it opens.
    if (RecordImage) StartRoutine(DropRecordBadge(*RecordImage), Wait::GameSeconds(0.5));
}

void WinPanel::Hide() { DestroyAndUnregister(); }

void WinPanel::OnClick(int index) {
    PlayBtnClick();
    // Nothing after this touches the panel's own fields; the rest works on the table and a static
    // method.
    Hide();
    GamePlay* table = GamePlay::Instance();
    if (!table) return;
    table->ClearGame();
    switch (static_cast<WinPanelButton>(index)) {
    case WinPanelButton::Close: table->SetNewGameButtonEffect(true); break;
    case WinPanelButton::NewGame: StartNextGame(*table); break;
    }
}

void WinPanel::StartNextGame(GamePlay& table) {
    GameData& game = GameData::Instance();
    game.Continue = false;
    if (game.WinDeal) {
        // Refused under Vegas scoring, which leaves the cleared table: the pulse invites the
        // player to choose another game; any game that starts stops it.
        table.SetNewGameButtonEffect(true);
        // This path returns before SetNewGameValues and AddPlayCount, so neither is applied here
        // to a winnable deal.
        table.StartWinDealGame();
        return;
    }
    SetNewGameValues(game);
    table.StartGame();
    // Counted as played at the deal, which is why StatisticsPanel takes a running game off the
    // losses.
    StatisticsData::Instance().AddPlayCount(game);
}

bool WinPanel::OnBackKeyPressed() {
    OnClick(static_cast<int>(WinPanelButton::Close));
    return false;
}

} // namespace corvella
