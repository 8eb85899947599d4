#pragma once
// The screen a player sees after quitting in the browser, which cannot close its page: the
// game has been saved, and the felt says come back soon. A tap anywhere on it, or the back
// key, deals a new random game as the new-game dialog's random deal does and leaves the
// screen.

#include "shell/BasePanel.h"

namespace corvella {

// The template's one button, the whole screen, by the index it is bound to (the automation's
// "click" index).
enum class GoodbyePanelButton : int {
    NewGame = 0, // also the back key
};

class GoodbyePanel final : public BasePanel {
public:
    void Show() override;
    void Hide() override;

    using BasePanel::OnClick;
    void OnClick(int index) override;
    bool OnBackKeyPressed() override;

private:
    static void StartRandomDeal();
};

} // namespace corvella
