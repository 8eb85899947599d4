#include "dialogs/DailyChallengeWinPanel.h"

#include "core/GameHelper.h"
#include "core/GamePlay.h"
#include "dialogs/DailyChallengePanel.h"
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
#include "shell/LanguageService.h"
#include "shell/PanelManager.h"

#include <string>

namespace corvella {

namespace {

constexpr const char* PanelName = "DailyChallengeWinPanel";
constexpr const char* CalendarName = "DailyChallengePanel";

// The label ("Score: ") immediately followed by the value.
std::string Labelled(const char* key, const char* fallback, const std::string& value) {
    return LanguageService::Instance().GetFromFile("UI", key, fallback) + value;
}

// Unlike the ordinary win, hours appear only once the game took an hour.
std::string TimeText(int32_t seconds) { return GameHelper::CaculateTime(static_cast<float>(seconds), false); }

Text* TextAt(Node& root, const std::string& path) {
    Node* node = root.Find(path);
    return node ? node->GetComponent<Text>() : nullptr;
}

void SetValue(Text* text, const std::string& value) {
    if (text) text->Value = value;
}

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
    YourScoreText = TextAt(root, "PanelTransform/ThisGame/YourScoreText");
    YourTimeText = TextAt(root, "PanelTransform/ThisGame/YourTimeText");
    YourMoveText = TextAt(root, "PanelTransform/ThisGame/YourMoveText");
    BestScoreText = TextAt(root, "PanelTransform/Best/BestScoreText");
    BestTimeText = TextAt(root, "PanelTransform/Best/BestTimeText");
    BestMoveText = TextAt(root, "PanelTransform/Best/BestMoveText");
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
    GameData& game = GameData::Instance();
    StatisticsData& statistics = StatisticsData::Instance();
    const bool drawOne = game.StartGameDrawStatus == DrawCount::One;
    const bool drawThree = game.StartGameDrawStatus == DrawCount::Three;
    const bool scored =
        (game.ScoreMode == Scoring::Standard || game.ScoreMode == Scoring::Vegas) && (drawOne || drawThree);
    if (BestScoreText) BestScoreText->GetNode()->SetActive(scored);
    if (scored) {
        const int32_t best =
            game.ScoreMode == Scoring::Standard
                ? (drawOne ? statistics.OneCardStandardHighScore : statistics.ThreeCardsStandardHighScore)
                : (drawOne ? statistics.OneCardVegasHighScore : statistics.ThreeCardsVegasHighScore);
        SetValue(BestScoreText, Labelled("Play.Score", "Score: ", std::to_string(best)));
    }
    if (drawOne || drawThree) {
        SetValue(BestTimeText, Labelled("Play.Time", "Time: ",
                                        TimeText(drawOne ? statistics.OneCardBestTime : statistics.ThreeCardBestTime)));
        SetValue(BestMoveText,
                 Labelled("Play.Moves", "Moves: ",
                          std::to_string(drawOne ? statistics.OneCardBestStep : statistics.ThreeCardBestStep)));
    }
    SetValue(YourScoreText, Labelled("Play.Score", "Score: ", std::to_string(game.GameScore)));
    SetValue(YourMoveText, Labelled("Play.Moves", "Moves: ", std::to_string(game.GameStep)));
    SetValue(YourTimeText, Labelled("Play.Time", "Time: ", TimeText(game.PlayTotalTime)));

    if (RecordImage) RecordImage->SetActive(false);
    if (!anyRecord || !RecordImage) return;
    // The badge drops onto the dialog from five times its size half a second after it opens.
    RecordImage->Scale = {5, 5, 5};
    Node* badge = RecordImage;
    StartRoutine(
        [this, badge] {
            badge->SetActive(true);
            GetEngine().GetTweens().ScaleTo(*badge, Vec3{1, 1, 1}, 0.5f).SetEase(Ease::InOutQuint);
            return Wait::Done();
        },
        Wait::GameSeconds(0.5));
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
