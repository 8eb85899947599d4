/*
 * Lets the player change the settings record and shows its current state. A click writes to
 * PermanentData first and then calls Refresh(), which redraws the control from the record, so the
 * two cannot drift apart. Refreshing the orientation also applies it to the screen. Appearance
 * pickers open on top and report back through a callback; meanwhile this panel's mask is faded
 * out, and FrameStep() brings it back once the picker is gone.
 */
#include "dialogs/SettingPanel.h"

#include "base/Version.h"
#include "core/GameHelper.h"
#include "core/GamePlay.h"
#include "dialogs/AppearancePanel.h"
#include "dialogs/PrivacyPolicyPanel.h"
#include "engine/Ads.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "persist/GameData.h"
#include "persist/PermanentData.h"
#include "shell/PanelManager.h"
#include "table/ScreenRotation.h"

namespace corvella {

namespace {

// Label colours on the selector parts: light on the chosen (blue) part, dark on the others.
constexpr Color MarkedLabel = {1, 1, 1, 1};
constexpr Color UnmarkedLabel = {0.23f, 0.27f, 0.33f, 1};

// The values index the name table in MarkPart(), so both must keep the same order.
enum class Part { Left, Middle, Right };

// A control the template lacks is skipped, which is why Refresh() can pass its pointers unchecked.
void SetSprite(Node* node, const std::string& sprite) {
    if (!node) return;
    if (Image* image = node->GetComponent<Image>()) image->Sprite = sprite;
}

// One part of a three-part selector: blue when marked, white otherwise.
void MarkPart(Node* node, Part part, bool marked) {
    if (!node) return;
    static const char* const names[] = {"left", "middle", "right"};
    // The name is put together from position and state: a marked Part::Middle gives
    // "Setting/btn_middle_blue", an unmarked one "Setting/btn_middle_white".
    SetSprite(node, std::string("Setting/btn_") + names[static_cast<int>(part)] + (marked ? "_blue" : "_white"));
    if (Node* label = node->Find("Label")) {
        if (Text* text = label->GetComponent<Text>()) text->Tint = marked ? MarkedLabel : UnmarkedLabel;
    }
}

} // namespace

// The panel shows itself when it starts, so its opener need not call Show(). The controls must be
// found first, because Show() draws onto them.
void SettingPanel::Start() {
    FindButtons();
    ShowVersion();
    FadeMaskIn();
    PopIn();
    Show();
}

// Finds the controls by name at any depth. The strings, odd spellings included, have to match the
// node names in the template; one that does not match leaves a control that is never redrawn.
// Clicks do not depend on these pointers, as they arrive by index.
void SettingPanel::FindButtons() {
    Node& root = *GetNode();
    BtnProtrait = root.FindDescendant("BtnProtrait");
    BtnLandScape = root.FindDescendant("BtnLandScape");
    BtnAuto = root.FindDescendant("BtnAuto");
    BtnSound = root.FindDescendant("BtnSound");
    BtnDraw3 = root.FindDescendant("BtnDraw3");
    BtnReduceMotion = root.FindDescendant("BtnReduceMotion");
    BtnLeftHand = root.FindDescendant("BtnLeftHand");
    BtnWatchWinnable = root.FindDescendant("BtnWatchWinnable");
    BtnSmartHint = root.FindDescendant("BtnSmartHint");
    BtnScore0 = root.FindDescendant("BtnScore0");
    BtnScore1 = root.FindDescendant("BtnScore1");
    BtnScore2 = root.FindDescendant("BtnScore2");
}

void SettingPanel::ShowVersion() {
    if (Node* line = GetNode()->FindDescendant("Version")) {
        if (Text* text = line->GetComponent<Text>()) text->Value = std::string("Corvella ") + GameVersion;
    }
}

// The two sprite names are set before the first Refresh(), which reads them. The orientation call
// does more than draw: with a fixed orientation, opening the panel also starts the delayed
// rotation step.
void SettingPanel::Show() {
    ToggleOn = "Setting/btn_on";
    ToggleOff = "Setting/btn_off";
    Refresh(SettingEnum::Sound);
    Refresh(SettingEnum::Score);
    Refresh(SettingEnum::Draw3);
    Refresh(SettingEnum::ReduceMotion);
    Refresh(SettingEnum::LeftHand);
    Refresh(SettingEnum::WatchWinnable);
    Refresh(SettingEnum::SmartHint);
    Refresh(SettingEnum::Orientation);
    RegisterShown();
}

void SettingPanel::Hide() { DestroyAndUnregister(); }

// Takes only the kind of setting and reads the value from the record itself, so the record must be
// changed before the call.
void SettingPanel::Refresh(SettingEnum type) {
    const PermanentData& settings = PermanentData::Instance();
    switch (type) {
    case SettingEnum::Sound: SetSprite(BtnSound, settings.Sound ? ToggleOn : ToggleOff); break;
    case SettingEnum::Draw3: SetSprite(BtnDraw3, settings.Draw3Card ? ToggleOn : ToggleOff); break;
    case SettingEnum::ReduceMotion: SetSprite(BtnReduceMotion, settings.ReduceMotion ? ToggleOn : ToggleOff); break;
    case SettingEnum::LeftHand: SetSprite(BtnLeftHand, settings.LeftHandOn ? ToggleOn : ToggleOff); break;
    case SettingEnum::WatchWinnable: SetSprite(BtnWatchWinnable, settings.WatchWinnable ? ToggleOn : ToggleOff); break;
    case SettingEnum::SmartHint: SetSprite(BtnSmartHint, settings.SmartHint ? ToggleOn : ToggleOff); break;
    case SettingEnum::Score:
        MarkPart(BtnScore0, Part::Left, settings.ScoreMode == Scoring::None);
        MarkPart(BtnScore1, Part::Middle, settings.ScoreMode == Scoring::Standard);
        // Marked for whatever is neither None nor Standard, so exactly one part is blue for any
        // stored value, even one outside the known modes.
        MarkPart(BtnScore2, Part::Right,
                 settings.ScoreMode != Scoring::None && settings.ScoreMode != Scoring::Standard);
        break;
    case SettingEnum::Orientation:
        MarkPart(BtnProtrait, Part::Left, settings.Orientation == OrientationSetting::Portrait);
        // The middle part takes the remaining cases here too: a value that is neither Portrait nor
        // Automatic shows as landscape.
        MarkPart(BtnLandScape, Part::Middle,
                 settings.Orientation != OrientationSetting::Portrait &&
                     settings.Orientation != OrientationSetting::Automatic);
        MarkPart(BtnAuto, Part::Right, settings.Orientation == OrientationSetting::Automatic);
        ScreenRotation::InitScreenSetting();
        // Only a fixed choice needs the delayed step; Automatic is done after the call above.
        if (settings.Orientation != OrientationSetting::Automatic) DelayRotate();
        break;
    // The panel draws nothing for these three, so a picker's report about them ends here.
    case SettingEnum::Background:
    case SettingEnum::CardFace:
    case SettingEnum::CardBack: break;
    }
}

// Each call drops the pending step and starts the wait anew, so quick changes lead to one step:
// choices at 0 and 0.3 seconds run it once, at 0.8. The step itself uses nothing of the panel.
void SettingPanel::DelayRotate() {
    if (rotateRoutine) GetEngine().GetRoutines().Stop(rotateRoutine);
    rotateRoutine = StartRoutine(Sequence()
                                     .WaitGame(0.5)
                                     .Then([] {
                                         ScreenRotation::InitAutoRotate();
                                         ScreenRotation::ScreenAutoRotateSetting(true);
                                     })
                                     .Build());
}

// Close is the one button that hides the panel; the others leave it open, with a picker or the
// privacy note on top where they open one.
void SettingPanel::OnClick(int index) {
    PlayBtnClick();
    PermanentData& settings = PermanentData::Instance();
    switch (static_cast<SettingPanelButton>(index)) {
    case SettingPanelButton::Close: Hide(); break;
    case SettingPanelButton::Sound:
        settings.Sound = !settings.Sound;
        // The ads have a mute switch of their own, the reverse of the setting: sound off means
        // muted true. A platform without ads is skipped.
        if (Ads* ads = GetEngine().Platform().Advertising) ads->SetMuted(!settings.Sound);
        Refresh(SettingEnum::Sound);
        break;
    case SettingPanelButton::Draw3:
        settings.Draw3Card = !settings.Draw3Card;
        // The stock deals the new count from the next draw on; the game's statistics stay
        // with the draw count it was started with.
        GameData::Instance().Draw3Card = settings.DrawCount();
        Refresh(SettingEnum::Draw3);
        break;
    case SettingPanelButton::ReduceMotion:
        // The table reads it at each lift and each win, so it holds from the next one on.
        settings.ReduceMotion = !settings.ReduceMotion;
        Refresh(SettingEnum::ReduceMotion);
        break;
    case SettingPanelButton::LeftHand:
        // The table changes sides at once, under the open dialog.
        settings.LeftHandOn = !settings.LeftHandOn;
        Refresh(SettingEnum::LeftHand);
        if (GamePlay* table = GamePlay::Instance()) table->RefreshHandedness();
        break;
    case SettingPanelButton::WatchWinnable:
        // The table reads it every frame: off drops the search and the banner at once.
        settings.WatchWinnable = !settings.WatchWinnable;
        Refresh(SettingEnum::WatchWinnable);
        break;
    case SettingPanelButton::SmartHint:
        settings.SmartHint = !settings.SmartHint;
        Refresh(SettingEnum::SmartHint);
        break;
    case SettingPanelButton::ScoreNone: ChooseScoreMode(Scoring::None); break;
    case SettingPanelButton::ScoreStandard: ChooseScoreMode(Scoring::Standard); break;
    case SettingPanelButton::ScoreVegas: ChooseScoreMode(Scoring::Vegas); break;
    case SettingPanelButton::BackgroundPicker: OpenPicker("BackgroundPanel"); break;
    case SettingPanelButton::CardFacePicker: OpenPicker("CardFacePanel"); break;
    case SettingPanelButton::CardBackPicker: OpenPicker("CardBackPanel"); break;
    case SettingPanelButton::OrientationPortrait: ChooseOrientation(OrientationSetting::Portrait); break;
    case SettingPanelButton::OrientationLandscape: ChooseOrientation(OrientationSetting::Landscape); break;
    case SettingPanelButton::OrientationAuto: ChooseOrientation(OrientationSetting::Automatic); break;
    case SettingPanelButton::Feedback: GameHelper::SendEmail(); break;
    case SettingPanelButton::Privacy: OpenPrivacy(); break;
    }
}

// Changes the setting alone. The game on the table has its own ScoreMode, which SetNewGameValues()
// fills from the setting for the next game, unlike the draw count, which takes effect at once.
void SettingPanel::ChooseScoreMode(Scoring mode) {
    PermanentData::Instance().ScoreMode = mode;
    Refresh(SettingEnum::Score);
}

// The refresh is what turns the screen, so it is needed here even if the buttons already look
// right.
void SettingPanel::ChooseOrientation(OrientationSetting orientation) {
    PermanentData::Instance().Orientation = orientation;
    Refresh(SettingEnum::Orientation);
}

// Watches for the end of the picker by its node id, with 0 meaning that none is open. No pointer
// is kept, as the node may be gone by the next frame.
void SettingPanel::FrameStep(float) {
    if (!coveringPicker) return;
    const Node* picker = GetEngine().FindNode(coveringPicker);
    // A destroyed node can still be found for a while, so it is checked as well; the mask then
    // starts to return without waiting for its removal.
    if (picker && !picker->IsDestroyed()) return;
    // Cleared before the fade, so the fade back is started once per picker.
    coveringPicker = 0;
    FadeMaskTo(MaskAlpha);
}

bool SettingPanel::OnBackKeyPressed() {
    OnClick(static_cast<int>(SettingPanelButton::Close));
    return false;
}

// Does nothing further when the panel cannot be opened or is not an AppearancePanel: the mask
// stays as it is and no callback is set.
void SettingPanel::OpenPicker(const std::string& templateName) {
    PanelManager* manager = PanelManager::Instance();
    BasePanel* panel = manager ? manager->Open(templateName) : nullptr;
    auto* picker = dynamic_cast<AppearancePanel*>(panel);
    if (!picker) return;
    // The picker's backdrop dims this panel and the table together; this panel's own would
    // darken the table twice and hide the picks on it.
    coveringPicker = picker->GetNode()->Id();
    FadeMaskTo(0);
    // The picker may outlive this panel's node in odd orders of closing; it reaches the
    // panel through its node id, so a closed panel is simply not told.
    const NodeId self = GetNode()->Id();
    // Fetched now so that the callback captures the engine and an id, and never this panel.
    Engine* engine = &GetEngine();
    picker->RefreshAction = [engine, self](SettingEnum type) {
        Node* root = engine->FindNode(self);
        // The lookup can fail in three ways: the node is gone, it is destroyed but not yet
        // removed, or it carries no SettingPanel. In each case the pick is not passed on.
        SettingPanel* settings = root && !root->IsDestroyed() ? root->GetComponent<SettingPanel>() : nullptr;
        if (settings) settings->Refresh(type);
    };
}

// Instance() leaves out a note that is already closing, so a tap right after closing one opens a
// new one instead of reviving the old.
void SettingPanel::OpenPrivacy() {
    PrivacyPolicyPanel* note = PrivacyPolicyPanel::Instance();
    if (!note) {
        PanelManager* manager = PanelManager::Instance();
        note = manager ? manager->Open<PrivacyPolicyPanel>("PrivacyPolicyPanel") : nullptr;
    }
    // The note's Start() is empty, so a new one has to be shown from here. For a note that is
    // still open the call is harmless to the back key, which it registers only once.
    if (note) note->Show();
}

} // namespace corvella
