#pragma once
// The win of an ordinary game: when it opens it records the win once (the Standard time
// bonus, the best score, time and moves of the mode the game was started in, the win and the
// streak), shows this game's figures beside the records and stamps a new record. Each
// button clears the table first.

#include "shell/BasePanel.h"

namespace corvella {

class GamePlay;
class Node;
class Text;

// The template's buttons by the index they are bound to (the automation's "click" indexes).
enum class WinPanelButton : int {
    Close = 0,   // also the back key; the new-game button then pulses
    NewGame = 1, // another winnable deal after a winnable deal, else a deal with the player's settings
};

class WinPanel final : public BasePanel {
public:
    Text* YourScoreText = nullptr;
    Text* YourTimeText = nullptr;
    Text* YourMoveText = nullptr;
    Text* BestScoreText = nullptr;
    Text* BestTimeText = nullptr;
    Text* BestStepText = nullptr;
    Node* RecordImage = nullptr; // the new-record stamp

    void Show() override;
    void Hide() override;

    using BasePanel::OnClick;
    void OnClick(int index) override;
    bool OnBackKeyPressed() override;

    // The next game after any win: the daily win dialog starts it the same way.
    static void StartNextGame(GamePlay& table);

private:
    void FindFields();
    void ShowRecordStamp();

    bool recorded = false; // the win is counted once, however often Show runs
};

} // namespace corvella
