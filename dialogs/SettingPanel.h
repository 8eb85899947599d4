#pragma once
// The settings panel: sound, draw-three, reduce-motion, winnability-watch and smart-hint switches, the scoring and
// orientation selectors, the three appearance pickers, the feedback mail and the privacy note. Every choice goes into
// the settings record at once (it is stored when the application pauses or quits) and takes effect at once where it
// can: the draw count of the running game, the ads' mute, the orientation. The scoring reaches only new games.

#include "dialogs/SettingEnum.h"
#include "model/GameModes.h"
#include "shell/BasePanel.h"

#include <cstdint>
#include <string>

namespace corvella {

class Node;

// The template's buttons by the index they are bound to (the automation's "click" indexes).
enum class SettingPanelButton : int {
    Close = 0,     // also the back key
    Sound = 1,     // the sound switch
    Draw3 = 2,     // the draw-three switch
    ScoreNone = 3, // the scoring selector's three parts
    ScoreStandard = 4,
    ScoreVegas = 5,
    BackgroundPicker = 6, // the appearance pickers
    CardFacePicker = 7,
    CardBackPicker = 8,
    OrientationPortrait = 9, // the orientation selector's three parts
    OrientationLandscape = 10,
    OrientationAuto = 11,
    Feedback = 12,      // the feedback mail
    Privacy = 13,       // the privacy note
    ReduceMotion = 14,  // the reduce-motion switch
    WatchWinnable = 15, // the winnability watch's switch
    SmartHint = 16,     // the smart hint's switch
    LeftHand = 17,      // the left-hand switch
};

class SettingPanel final : public BasePanel {
public:
    // The switches and the parts of the two three-part selectors, found on the template.
    Node* BtnProtrait = nullptr;
    Node* BtnLandScape = nullptr;
    Node* BtnAuto = nullptr;
    Node* BtnSound = nullptr;
    Node* BtnDraw3 = nullptr;
    Node* BtnReduceMotion = nullptr;
    Node* BtnLeftHand = nullptr;
    Node* BtnWatchWinnable = nullptr;
    Node* BtnSmartHint = nullptr;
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
    // Gives the backdrop back once the picker over this panel has gone.
    void FrameStep(float dt) override;

private:
    void FindButtons();
    // The small line under the buttons: the product and its version, as a bug report needs them.
    void ShowVersion();
    // Stores the setting's value and redraws its selector.
    void ChooseScoreMode(Scoring mode);
    void ChooseOrientation(OrientationSetting orientation);
    void OpenPicker(const std::string& templateName);
    void OpenPrivacy();
    // Gives the screen its free rotation back half a second after a fixed orientation was
    // applied; a newer request replaces a pending one, and closing the panel drops it.
    void DelayRotate();

    RoutineId rotateRoutine = 0;
    NodeId coveringPicker = 0; // the open picker over this panel, whose backdrop dims both
};

} // namespace corvella
