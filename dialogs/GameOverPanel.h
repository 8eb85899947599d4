#pragma once
// No useful move is left: replay the same deal or start another. Either choice breaks the
// win streak of the mode the lost game was started in; closing leaves the lost table as it is.

#include "shell/BasePanel.h"

namespace corvella {

class Node;

// The template's buttons by the index they are bound to (the automation's "click" indexes).
enum class GameOverPanelButton : int {
    Close = 0,   // also the back key
    Replay = 1,  // this deal again
    NewGame = 2, // a winnable deal after a winnable deal or a daily challenge, else a deal with the player's settings
};

class GameOverPanel final : public BasePanel {
public:
    Node* PanelTransform = nullptr; // the dialog box
    Node* MaskImage = nullptr;      // the dimming behind it

    void Show() override;
    void Hide() override;

    using BasePanel::OnClick;
    void OnClick(int index) override;
    bool OnBackKeyPressed() override;

private:
    static void ReplayDeal();
    static void StartNewGame();
};

} // namespace corvella
