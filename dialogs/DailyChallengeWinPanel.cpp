#include "dialogs/DailyChallengeWinPanel.h"

#include "core/GamePlay.h"
#include "dialogs/DailyChallengePanel.h"
#include "dialogs/WinFigures.h"
#include "dialogs/WinPanel.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "engine/Tween.h"
#include "persist/GameData.h"
#include "persist/PermanentData.h"
#include "persist/StatisticsData.h"
#include "shell/AlertPanel.h"
#include "shell/PanelManager.h"

#include <string>

namespace corvella {

namespace {

constexpr const char* PanelName = "DailyChallengeWinPanel";
constexpr const char* CalendarName = "DailyChallengePanel";

bool TimeTrusted() { return GamePlay::TimeSyncSuccess && GamePlay::TimeSyncSuccess(); }

} // namespace

DailyChallengeWinPanel* DailyChallengeWinPanel::Existing() {
    auto* open = dynamic_cast<DailyChallengeWinPanel*>(PanelManager::FindOpen(PanelName));
    return open && !open->hiding ? open : nullptr;
}

void DailyChallengeWinPanel::FindFields() {
    Node& root = *GetNode();
    PanelTransform = root.Find("PanelTransform");
    MaskImage = root.Find("MaskImage");
    CrownImage = root.Find("PanelTransform/CrownImage");
    RubyImage = root.Find("PanelTransform/CrownImage/RubyImage");
    YourScoreText = root.FindComponent<Text>("PanelTransform/ThisGame/YourScoreText");
    YourTimeText = root.FindComponent<Text>("PanelTransform/ThisGame/YourTimeText");
    YourMoveText = root.FindComponent<Text>("PanelTransform/ThisGame/YourMoveText");
    BestScoreText = root.FindComponent<Text>("PanelTransform/Best/BestScoreText");
    BestTimeText = root.FindComponent<Text>("PanelTransform/Best/BestTimeText");
    BestMoveText = root.FindComponent<Text>("PanelTransform/Best/BestMoveText");
    RecordImage = root.Find("PanelTransform/RecordImage");
}

void DailyChallengeWinPanel::Show() {
    FindFields();
    FadeMaskIn();
    PopIn();
    RegisterShown();
    GameData::Instance().Continue = false;
    if (recorded) return;
    recorded = true;
    const NewRecordFlags flags = StatisticsData::Instance().RecordWin(GameData::Instance(), WinDialog::Daily);
    FillTexts(flags.Any());
    MarkDay();
}

void DailyChallengeWinPanel::FillTexts(bool anyRecord) {
    // Unlike the ordinary win, hours appear only once the game took an hour.
    FillWinFigures({YourScoreText, YourTimeText, YourMoveText, BestScoreText, BestTimeText, BestMoveText},
                   /*forceHours=*/false);
    if (RecordImage) RecordImage->SetActive(false);
    // The badge drops onto the dialog from five times its size half a second after it opens.
    if (anyRecord && RecordImage) StartRoutine(DropRecordBadge(*RecordImage), Wait::GameSeconds(0.5));
}

void DailyChallengeWinPanel::MarkDay() {
    // Without the trusted date the win cannot be placed on the calendar: it only counts in
    // the statistics.
    if (!TimeTrusted()) return;
    const DateTime day = GameData::Instance().DailyGameTime.Date();
    const DateTime now = DailyChallengePanel::TrustedNow ? DailyChallengePanel::TrustedNow() : DateTime();
    PermanentData& record = PermanentData::Instance();
    const auto found = record.DailyDataDictionary.find(day.Ticks());
    showSuccessEffect = found == record.DailyDataDictionary.end() || found->second == 0;
    // Written on every win, so a day replayed on a later date loses its ruby.
    const bool onItsDay = now.Date().Ticks() == day.Ticks();
    record.DailyDataDictionary[day.Ticks()] = onItsDay ? 1 : 2;
    if (!onItsDay && RubyImage) RubyImage->SetActive(false);
    if (showSuccessEffect) ++record.MonthDataDictionary[PermanentData::MonthKey(day.Year(), day.Month())];
}

void DailyChallengeWinPanel::Hide() {
    if (hiding) return;
    hiding = true;
    UnRegisterBackKey();
    UnRegisterRotateCallBack();
    StartRoutine(
        [this] {
            GetNode()->Destroy();
            return Wait::Done();
        },
        Wait::RealSeconds(0.1));
}

void DailyChallengeWinPanel::OnClick(int index) {
    PlayBtnClick();
    GamePlay* table = GamePlay::Instance();
    if (table) table->ClearGame();
    switch (static_cast<DailyChallengeWinPanelButton>(index)) {
    case DailyChallengeWinPanelButton::Close: Hide(); break;
    case DailyChallengeWinPanelButton::NewGame:
        Hide();
        if (table) WinPanel::StartNextGame(*table);
        break;
    case DailyChallengeWinPanelButton::Calendar: OpenCalendar(); break;
    }
}

void DailyChallengeWinPanel::OpenCalendar() {
    if (GamePlay* table = GamePlay::Instance()) table->SetNewGameButtonEffect(true);
    if (!TimeTrusted()) {
        Hide();
        if (AlertPanel* alert = AlertPanel::Instance()) alert->Show(AlertPanelDesc::DailyNetError);
        return;
    }
    const DateTime showTime = GameData::Instance().DailyGameTime;
    DailyChallengePanel* calendar = DailyChallengePanel::Existing();
    // A calendar kept from an earlier opening lies below this dialog: it comes to the front,
    // where a new one is made anyway.
    if (calendar) calendar->GetNode()->SetAsLastSibling();
    if (!showSuccessEffect) {
        Hide();
        if (calendar) {
            calendar->Show(showTime);
        } else if (PanelManager* manager = PanelManager::Instance()) {
            if ((calendar = manager->Open<DailyChallengePanel>(CalendarName))) calendar->Show(showTime);
        }
        return;
    }

    // The dialog darkens and slides away but stays until the crown starts to fly, which
    // hides it.
    Tweens& tweens = GetEngine().GetTweens();
    if (MaskImage) tweens.Fade(*MaskImage, 1.0f, 0.2f).SetRealTime();
    if (PanelTransform) tweens.MoveY(*PanelTransform, -1500, 0.3f).SetRealTime();
    if (!calendar) {
        PanelManager* manager = PanelManager::Instance();
        calendar = manager ? manager->Open<DailyChallengePanel>(CalendarName) : nullptr;
    }
    if (!calendar) return;
    if (CrownImage) {
        // The copy starts where the crown is on screen, at its size.
        Node* copy = CrownImage->Parent()->AddChild("CrownImage");
        copy->Position = CrownImage->Position;
        copy->Size = CrownImage->Size;
        copy->Scale = CrownImage->Scale;
        if (const Image* picture = CrownImage->GetComponent<Image>()) {
            Image* image = copy->AddComponent<Image>();
            image->Sprite = picture->Sprite;
            image->Tint = picture->Tint;
            image->Touchable = false;
            image->PreserveAspect = picture->PreserveAspect;
        }
        copy->SetParent(*calendar->GetNode(), true);
        calendar->CrownImage = copy;
    }
    calendar->ShowByWinPanel(showTime);
}

bool DailyChallengeWinPanel::OnBackKeyPressed() {
    OnClick(static_cast<int>(DailyChallengeWinPanelButton::Calendar));
    return false;
}

} // namespace corvella
