#pragma once
// No useful move is left: replay the same deal or start another. Either choice breaks the
// win streak of the mode the lost game was started in; closing leaves the lost table as it is.
//
// Buttons: 0 close (also the back key), 1 replay this deal, 2 new game (a winnable deal after
// a winnable deal or a daily challenge, else a deal with the player's settings).

#include "shell/BasePanel.h"

namespace corvella {

class Node;

class GameOverPanel final : public BasePanel {
public:
    Node* PanelTransform = nullptr; // the dialog box
    Node* MaskImage = nullptr;      // the dimming behind it

    void Show() override;
    void Hide() override;

    using BasePanel::OnClick;
    void OnClick(int index) override;
    bool OnBackKeyPressed() override;
};

} // namespace corvella
