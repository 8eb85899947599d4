#pragma once
// The new-game dialog (template "NewGamePanel"): a random deal, a winnable deal, this deal
// again, or the daily challenge. It is how a player leaves a game in progress for another.
//
// Buttons: 0 close (also the back key; with no game being played the new-game button then
// pulses), 1 random deal, 2 winnable deal, 3 replay this deal, 4 daily challenge (needs the
// trusted time; without it the DailyNetError alert). Every button closes the dialog.

#include "shell/BasePanel.h"

namespace corvella {

class Node;

class NewPanel final : public BasePanel {
public:
    Node* MaskImage = nullptr;      // the dimming behind the box
    Node* PanelTransform = nullptr; // the dialog box

    void Show() override;
    void Hide() override;

    using BasePanel::OnClick;
    void OnClick(int index) override;
    bool OnBackKeyPressed() override;

private:
    void OpenDailyChallenge();
};

} // namespace corvella
