#pragma once
// The rating dialog, offered at start on every third launch until the player has rated. Rate
// marks the settings record as rated and stores it before the store page opens, so the dialog
// is not offered again even when the page cannot open; feedback opens the feedback mail; later
// only closes. Every button, and the back key, plays "button" and closes the dialog first.
// The box is shown as the template lays it out, without a fade or a pop-in.

#include "shell/BasePanel.h"

namespace corvella {

class Node;

// The template's buttons by the index they are bound to (the automation's "click" indexes).
enum class RateUsPanelButton : int {
    Later = 0, // also the back key
    Rate = 1,
    Feedback = 2,
};

class RateUsPanel final : public BasePanel {
public:
    Node* MaskImage = nullptr;      // the dimming behind the box
    Node* PanelTransform = nullptr; // the dialog box

    void Show() override;
    void Hide() override;

    using BasePanel::OnClick;
    void OnClick(int index) override;
    bool OnBackKeyPressed() override;

private:
    static void Rate();
};

} // namespace corvella
