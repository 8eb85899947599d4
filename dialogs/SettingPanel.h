#pragma once
// The settings panel: sound and draw-three switches, the scoring and orientation
// selectors, the three appearance pickers, the feedback mail and the privacy note. Every
// choice goes into the settings record at once (it is stored when the application pauses
// or quits) and takes effect at once where it can: the draw count of the running game,
// the ads' mute, the orientation. The scoring reaches only new games.
//
// Button indexes on the template: 0 close, 1 sound, 2 draw three, 3..5 scoring none /
// Standard / Vegas, 6..8 background / card face / card back pickers, 9..11 orientation
// portrait / landscape / automatic, 12 feedback, 13 privacy.

#include "dialogs/SettingEnum.h"
#include "shell/BasePanel.h"

#include <string>

namespace corvella {

class Node;

class SettingPanel final : public BasePanel {
public:
    // The switches and the parts of the two three-part selectors, found on the template.
    Node* BtnProtrait = nullptr;
    Node* BtnLandScape = nullptr;
    Node* BtnAuto = nullptr;
    Node* BtnSound = nullptr;
    Node* BtnDraw3 = nullptr;
    Node* BtnScore0 = nullptr;
    Node* BtnScore1 = nullptr;
    Node* BtnScore2 = nullptr;
    std::string ToggleOn;  // switch picture when on
    std::string ToggleOff; // switch picture when off

    void Show() override;
    void Hide() override;
    // Redraws one setting; the orientation is also applied to the screen at once.
    void Refresh(SettingEnum type);

    using BasePanel::OnClick;
    void OnClick(int index) override;
    bool OnBackKeyPressed() override;

protected:
    void Start() override;

private:
    void FindButtons();
    void OpenPicker(const std::string& templateName);
    void OpenPrivacy();
    // Gives the screen its free rotation back half a second after a fixed orientation was
    // applied; a newer request replaces a pending one, and closing the panel drops it.
    void DelayRotate();

    RoutineId rotateRoutine = 0;
};

} // namespace corvella
