#pragma once
// The privacy note, opened from the settings panel. One at a time: the settings panel makes a
// new one only while Instance() is empty and then shows it. Every button plays "button" and
// closes the note; the back key closes it without a sound. Closing destroys the dialog and
// drops its rotation subscription; its back-key entry goes with the destroyed node.

#include "shell/BasePanel.h"

namespace corvella {

// The template's buttons by the index they are bound to (the automation's "click" indexes).
enum class PrivacyPolicyPanelButton : int {
    Close = 0,
};

class PrivacyPolicyPanel final : public BasePanel {
public:
    PrivacyPolicyPanel();
    ~PrivacyPolicyPanel() override;

    // The note of this run that exists: set when one is created, empty from the moment it
    // is destroyed (a part of the run's context).
    static PrivacyPolicyPanel* Instance();

    // Registers the back key (once, however often it is shown) and the rotation callback.
    void Show() override;
    void Hide() override;

    using BasePanel::OnClick;
    void OnClick(int index) override;
    bool OnBackKeyPressed() override;

protected:
    void Start() override {} // shown by whoever opens it

private:
    bool backKeyRegistered = false;
};

} // namespace corvella
