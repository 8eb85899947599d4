#pragma once
// The win of a daily challenge: it records the win in the statistics once, and, when the
// trusted time is known, marks the day (1 when won on its own date, else 2, which hides the
// ruby) and counts a first completion in the month. From it the player starts an ordinary
// game or goes to the calendar; after a first completion the crown flies from here onto the
// day's cell, and this dialog slides away until the flight starts.

#include "shell/BasePanel.h"

namespace corvella {

class Node;
class Text;

// The template's buttons by the index they are bound to (the automation's "click" indexes).
enum class DailyChallengeWinPanelButton : int {
    Close = 0,
    Calendar = 1, // also the back key; the table's new-game button then pulses
    NewGame = 2,  // another winnable deal after a winnable deal, else a deal with the player's settings
};

class DailyChallengeWinPanel final : public BasePanel {
public:
    // The open dialog, if any: the calendar hides it when the crown starts to fly.
    static DailyChallengeWinPanel* Existing();

    Node* PanelTransform = nullptr;
    Node* MaskImage = nullptr;
    Node* CrownImage = nullptr;
    Node* RubyImage = nullptr;
    Text* YourScoreText = nullptr;
    Text* YourTimeText = nullptr;
    Text* YourMoveText = nullptr;
    Text* BestScoreText = nullptr;
    Text* BestTimeText = nullptr;
    Text* BestMoveText = nullptr;
    Node* RecordImage = nullptr; // the new-record badge

    // This win is the day's first completion: the crown and cup effects follow.
    bool showSuccessEffect = false;

    void Show() override;
    void Hide() override;

    using BasePanel::OnClick;
    void OnClick(int index) override;
    bool OnBackKeyPressed() override;

private:
    void FindFields();
    void FillTexts(bool anyRecord);
    void MarkDay();
    void OpenCalendar();

    bool recorded = false; // the win is counted once, however often Show runs
    bool hiding = false;
};

} // namespace corvella
