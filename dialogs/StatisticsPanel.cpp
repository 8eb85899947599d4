/*
 * Fills the statistics dialog's two columns from the saved record and the game on the table.
 * Refresh hands each draw mode's numbers to FillColumn, which works out the losses, repairs an
 * impossible games count and writes the cells through SetText. Show does this once on opening; the
 * reset dialog gets a callback that runs Refresh again.
 */
#include "dialogs/StatisticsPanel.h"

#include "core/GameHelper.h"
#include "dialogs/ResetDataPanel.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "persist/GameData.h"
#include "persist/StatisticsData.h"
#include "shell/PanelManager.h"

#include <cmath>

namespace corvella {

namespace {

// "W (R%)", the rate rounded to a whole number with halves away from zero; W alone when
// there are no finished games.
std::string WinsText(int32_t won, int32_t lost) {
    if (won + lost == 0) return std::to_string(won);
    // The casts keep the fraction: 2 won and 1 lost give 66.67 and the text "2 (67%)", where
    // integer division would give 0.
    const float rate = static_cast<float>(won) / static_cast<float>(won + lost) * 100.0f;
    return std::to_string(won) + " (" + std::to_string(std::lround(rate)) + "%)";
}

} // namespace

void StatisticsPanel::Show() {
    FadeMaskIn();
    PopIn();
    Refresh();
    RegisterShown();
}

void StatisticsPanel::Hide() { DestroyAndUnregister(); }

void StatisticsPanel::Refresh() {
    StatisticsData& record = StatisticsData::Instance();
    // The values match ModeRecord's members by position and are all int32_t, so a swapped pair
    // would compile and show in the wrong rows. The first binds as a reference to the record's own
    // counter.
    FillColumn("Draw1", DrawCount::One,
               {record.OneCardPlayCounts, record.OneCardWonCounts, record.OneCardBestTime, record.OneCardBestStep,
                record.OneCardStandardHighScore, record.OneCardVegasHighScore, record.OneCardWinStreak});
    FillColumn("Draw3", DrawCount::Three,
               {record.ThreeCardsPlayCounts, record.ThreeCardsWonCounts, record.ThreeCardBestTime,
                record.ThreeCardBestStep, record.ThreeCardsStandardHighScore, record.ThreeCardsVegasHighScore,
                record.ThreeCardWinStreak});
}

void StatisticsPanel::FillColumn(const std::string& column, DrawCount drawStatus, ModeRecord record) {
    const GameData& game = GameData::Instance();
    const int32_t played = record.PlayCounts;
    const int32_t won = record.WonCounts;
    // With 10 played, 4 won and a game of this mode on the table, 6 becomes 5 losses: the column
    // shows 9 games and "4 (44%)".
    int32_t lost = played - won;
    // The game on the table was counted as played when it was dealt but is not lost yet.
    if (game.GameStatus == GameStatus::Playing && game.StartGameDrawStatus == drawStatus) lost -= 1;
    // Negative when the record holds more wins than games, or as many wins as games while one is
    // being played.
    if (lost < 0) lost = 0;
    // Writes through the reference into the statistics record. With 3 played and 5 won the counter
    // becomes 5, which is also what the Games cell shows, as 0 + 5.
    if (played < won) record.PlayCounts = won;

    SetText("Games", column, std::to_string(lost + won));
    SetText("Wins", column, WinsText(won, lost));
    SetText("Losses", column, std::to_string(lost));
    SetText("BestTime", column, GameHelper::CaculateTime(static_cast<float>(record.BestTime), false));
    SetText("BestMoves", column, std::to_string(record.BestStep));
    SetText("StandardScore", column, std::to_string(record.StandardHighScore));
    SetText("VegasScore", column, std::to_string(record.VegasHighScore));
    SetText("WinStreak", column, std::to_string(record.WinStreak));
}

void StatisticsPanel::SetText(const std::string& row, const std::string& column, const std::string& value) {
    // A row or column the template lacks is skipped, leaving the other cells to be filled.
    Node* cell = GetNode()->Find("PanelTransform/Rows/" + row + "/" + column);
    if (Text* text = cell ? cell->GetComponent<Text>() : nullptr) text->Value = value;
}

void StatisticsPanel::OnClick(int index) {
    PlayBtnClick();
    switch (static_cast<StatisticsPanelButton>(index)) {
    case StatisticsPanelButton::Close: Hide(); break;
    case StatisticsPanelButton::Reset: OpenResetData(); break;
    }
}

void StatisticsPanel::OpenResetData() {
    PanelManager* manager = PanelManager::Instance();
    ResetDataPanel* reset = manager ? manager->Open<ResetDataPanel>("ResetDataPanel") : nullptr;
    if (!reset) return;
    // The reset dialog lies above this panel, but refreshes it only while it still exists.
    const NodeId self = GetNode()->Id();
    Engine* engine = &GetEngine();
    // Captures the node's id instead of `this`, because the panel may be gone when the dialog
    // calls back; the lookup is repeated at that moment.
    reset->ResetDataAction = [engine, self] {
        Node* root = engine->FindNode(self);
        StatisticsPanel* panel = root && !root->IsDestroyed() ? root->GetComponent<StatisticsPanel>() : nullptr;
        if (panel) panel->Refresh();
    };
}

bool StatisticsPanel::OnBackKeyPressed() {
    // Takes the Close button's path, so the back key plays the click sound too.
    OnClick(static_cast<int>(StatisticsPanelButton::Close));
    return false;
}

} // namespace corvella
