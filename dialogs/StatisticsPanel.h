#pragma once
// The statistics of both draw modes side by side: games, wins with the win rate, losses,
// best time, fewest moves, the two high scores and the win streak. Its reset button opens
// the reset dialog, which refreshes this panel when the player confirms.

#include "model/GameModes.h"
#include "shell/BasePanel.h"

#include <cstdint>
#include <string>

namespace corvella {

// The template's buttons by the index they are bound to (the automation's "click" indexes).
enum class StatisticsPanelButton : int {
    Close = 0, // also the back key
    Reset = 1, // opens the reset dialog
};

class StatisticsPanel final : public BasePanel {
public:
    void Show() override;
    void Hide() override;
    // Fills both columns from the statistics record. A game of that draw mode still being
    // played is not counted as lost; a record with more wins than games is corrected.
    void Refresh();

    using BasePanel::OnClick;
    void OnClick(int index) override;
    bool OnBackKeyPressed() override;

private:
    void OpenResetData();

    struct ModeRecord {
        int32_t& PlayCounts; // raised to the won count when it is below it
        int32_t WonCounts;
        int32_t BestTime; // seconds, 0 = none yet
        int32_t BestStep;
        int32_t StandardHighScore;
        int32_t VegasHighScore;
        int32_t WinStreak;
    };
    // Fills the texts of one column ("Draw1" or "Draw3") of each row.
    void FillColumn(const std::string& column, DrawCount drawStatus, ModeRecord record);
    void SetText(const std::string& row, const std::string& column, const std::string& value);
};

} // namespace corvella
