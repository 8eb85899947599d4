/*
 * Runs the daily challenge calendar: a month's grid of days, its cup and progress bar, and the
 * button that plays the chosen day. Opening it looks up the template's nodes once, then
 * InitCalendar draws the month from the permanent record and RefreshDayInfo chooses a day, which
 * Play later hands to the table. ReferDateTime holds the month shown and userChoseTime the day
 * chosen. After a win, ExceptTime keeps the won day looking undone until the crown has landed on
 * it; the other ways of drawing a month clear it first.
 */
#include "dialogs/DailyChallengePanel.h"

#include "core/GamePlay.h"
#include "dialogs/DailyChallengeWinPanel.h"
#include "dialogs/DailyItem.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "engine/Tween.h"
#include "persist/PermanentData.h"
#include "shell/AlertPanel.h"
#include "shell/CurrentLanguage.h"
#include "shell/LanguageService.h"
#include "shell/PanelManager.h"

#include <algorithm>

namespace corvella {

namespace {

constexpr const char* PanelName = "DailyChallengePanel";
constexpr Color DisabledTint = {1, 1, 1, 0.35f};

// The three cups of a month and the days each needs; the last one needs every day.
struct CupGoal {
    int Days;
    const char* NameKey;
    const char* Fallback;
};

std::string UiText(const std::string& key, const std::string& fallback, const std::vector<std::string>& args = {}) {
    return LanguageService::Instance().GetFromFile("UI", key, fallback, args);
}

std::string MonthName(int month) {
    return UiText("DailyChallenge.Month" + std::to_string(month), std::to_string(month));
}

// Fills a bar's picture from its left edge to the share of its track.
void FillBar(Node* bar, float share) {
    if (!bar || !bar->Parent()) return;
    // The clamp keeps the bar inside its track whatever the count. With a track 400 wide and 15 of
    // 30 days done, the share is 0.5 and the width 200.
    const float width = bar->Parent()->Size.x * std::clamp(share, 0.0f, 1.0f);
    bar->AnchorMin = {0, 0.5f};
    bar->AnchorMax = {0, 0.5f};
    bar->Size.x = width;
    // Anchored to the track's left edge, the bar is placed by its centre: a width of 200 puts it
    // at 100, so it grows to the right only.
    bar->Position.x = width / 2;
    bar->SetActive(width > 0);
}

} // namespace

DailyChallengePanel* DailyChallengePanel::Existing() {
    // The cast gives null both when no such panel is open and when the open one is of another
    // class, so callers must test the result.
    return dynamic_cast<DailyChallengePanel*>(PanelManager::FindOpen(PanelName));
}

int DailyChallengePanel::CupLevel(int32_t count, int days) {
    // The full month is tested first, because its count also passes the lower limits: 30 of 30
    // gives 3, while 20 of 30 gives 2. The result is the number in the cup picture's name, 0
    // standing for no cup yet.
    if (count == days) return 3;
    if (count >= 20) return 2;
    if (count >= 10) return 1;
    return 0;
}

std::string DailyChallengePanel::CupInformation(int32_t count, int days) {
    const CupGoal goals[] = {{10, "MonthPanel.Cup1", "Bronze Cup"},
                             {20, "MonthPanel.Cup2", "Silver Cup"},
                             {days, "MonthPanel.Cup3", "Gold Cup"}};
    std::vector<std::string> lines;
    // Each goal gives one line, so the three places of the format below are always filled. With 12
    // of 31 days done, the first cup reads as won, the second needs 8 more days and the third 19.
    for (const CupGoal& goal : goals) {
        const std::string cup = UiText(goal.NameKey, goal.Fallback);
        if (count < goal.Days) {
            lines.push_back(UiText("MonthPanel.CupNotFinish1", "Win {0} more days to get the {1}",
                                   {std::to_string(goal.Days - count), cup}));
        } else {
            lines.push_back(UiText("DailyChallenge.Tip", "You have won the {0}", {cup}));
        }
    }
    return LanguageService::Format("{0}\n{1}\n{2}", lines);
}

Vec2 DailyChallengePanel::GridPlace(int firstWeekday, int day) {
    // Cells are counted from 0 along the weeks, after the blanks before the first day. If the
    // month starts on weekday 3, day 1 is column 3 of row 0, and day 5 has place 7, which is
    // column 0 of row 1.
    const int place = firstWeekday + day - 1;
    return {static_cast<float>(place % 7), static_cast<float>(place / 7)};
}

DateTime DailyChallengePanel::Now() const {
    // Without a trusted clock the date falls back to the first day of year 1, not to the device's
    // time.
    return TrustedNow ? TrustedNow() : DateTime::FromParts(1, 1, 1, 0, 0, 0, DateTimeKind::Utc);
}

bool DailyChallengePanel::Visible() const { return GetNode()->IsActiveSelf() && !GetNode()->IsDestroyed(); }

int32_t DailyChallengePanel::MonthCount() const {
    // Reads the count of the month on show, which may be the previous one, not the current month.
    return PermanentData::Instance().GetMonthData(PermanentData::MonthKey(ReferDateTime.Year(), ReferDateTime.Month()));
}

void DailyChallengePanel::FindFields() {
    // Runs once per panel, as a second pass would append every day cell to the list again. The
    // entry points that need the fields can therefore each call it first. A node the template
    // lacks stays null, which is why the uses below test their pointers.
    if (fieldsFound) return;
    fieldsFound = true;
    Node& root = *GetNode();
    TopTransform = root.Find("TopTransform");
    MiddleTransform = root.Find("MiddleTransform");
    BottomTransform1 = root.Find("BottomTransform1");
    BottomTransform2 = root.Find("BottomTransform2");
    TitleText = root.FindComponent<Text>("TopTransform/TitleText");
    MonthTitleText = root.FindComponent<Text>("MiddleTransform/MonthTitle/MonthTitleText");
    BtnLeft = root.FindComponent<Button>("MiddleTransform/MonthTitle/BtnLeft");
    BtnRight = root.FindComponent<Button>("MiddleTransform/MonthTitle/BtnRight");
    DateText = root.FindComponent<Text>("BottomTransform1/DateText");
    DateText2 = root.FindComponent<Text>("BottomTransform2/DateText2");
    NotOpenYetText = root.FindComponent<Text>("BottomTransform1/NotOpenYetText");
    NotOpenYetText2 = root.FindComponent<Text>("BottomTransform2/NotOpenYetText2");
    PlayText = root.FindComponent<Text>("BtnPlay/PlayText");
    PlayButton = root.Find("BtnPlay");
    CupTransform = root.Find("CupTransform");
    TotalDayText1 = root.FindComponent<Text>("BottomTransform1/Progress1/TotalDayText1");
    TotalDayText2 = root.FindComponent<Text>("BottomTransform2/Progress2/TotalDayText2");
    ProcessBarText1 = root.FindComponent<Text>("BottomTransform1/Progress1/ProcessBarText1");
    ProcessBarText2 = root.FindComponent<Text>("BottomTransform2/Progress2/ProcessBarText2");
    ProcessBar1 = root.Find("BottomTransform1/Progress1/Track/ProcessBar1");
    ProcessBar2 = root.Find("BottomTransform2/Progress2/Track/ProcessBar2");
    CurrentCup = root.FindComponent<Image>("CupTransform/CurrentCup");
    CrownImage = root.Find("CrownImage");
    if (CrownImage) CrownImage->SetActive(false);

    // Cell i stands for day i + 1; the template gives each cell its day.
    if (Node* days = root.Find("MiddleTransform/Days")) {
        for (size_t i = 0; i < days->ChildCount(); ++i) {
            if (DailyItem* item = days->Child(i)->GetComponent<DailyItem>()) DailyChallengeItemList.push_back(item);
        }
    }
    // The other methods reach day d at index d - 1, so the list must be in day order whatever
    // order the template's children have.
    std::sort(DailyChallengeItemList.begin(), DailyChallengeItemList.end(),
              [](const DailyItem* a, const DailyItem* b) { return a->DateNumber < b->DateNumber; });
    for (DailyItem* item : DailyChallengeItemList) item->Bind(*this);
}

// Opened by the win dialog, it is shown before its first frame and must not open again on
// today's month.
void DailyChallengePanel::Start() {
    // The registered flag tells whether a show has already happened; if so, the month it chose is
    // kept.
    if (!registered) Show();
}

void DailyChallengePanel::Show() {
    // This is only a starting value: InitCalendar goes through RefreshDayInfo, which replaces it
    // with the day it preselects.
    userChoseTime = Now().Date();
    Show(userChoseTime);
}

void DailyChallengePanel::Show(DateTime showTime) {
    FindFields();
    // The grid is laid out from where the template puts the first cell, taken before any
    // layout moves it.
    if (!firstPosCaptured && !DailyChallengeItemList.empty()) {
        _firstPos = DailyChallengeItemList[0]->GetNode()->Position;
        firstPosCaptured = true;
    }
    // Must be cleared before the calendar is drawn, or a day left over from an unfinished crown
    // flight would be drawn without its mark.
    ExceptTime = 0;
    InitCalendar(showTime);
    ShowTitleAndLayout();
}

void DailyChallengePanel::ShowTitleAndLayout() {
    if (TitleText) TitleText->Value = UiText("DailyChallenge.Title", "Daily Challenge");
    // Shown again while open (another month asked for), it keeps its one back-key entry.
    if (!registered) {
        // The flag pairs the back-key registration with its removal in Hide, which clears it so
        // that the next show registers again.
        registered = true;
        GetNode()->SetActive(true);
        FadeMaskIn();
        RegisterBackKey();
    }
    RegisterRotateCallBack();
}

void DailyChallengePanel::ShowByWinPanel(DateTime showTime) {
    FindFields();
    if (!firstPosCaptured && !DailyChallengeItemList.empty()) {
        _firstPos = DailyChallengeItemList[0]->GetNode()->Position;
        firstPosCaptured = true;
    }
    // Set before InitCalendar, which draws the day with these ticks as undone although the record
    // may already hold its mark. The time of day is dropped because the cells' dates are compared
    // at midnight.
    ExceptTime = showTime.Date().Ticks();
    InitCalendar(showTime);
    ShowTitleAndLayout();
    StartCrownEffect(showTime.Day());

    const int32_t count = PermanentData::Instance().GetMonthData(showTime);
    // Only a count that stands exactly on a cup's limit gets the cup effect: 10 and 20 do, 11 does
    // not, and the last limit is the month's own length.
    if (!CurrentCup || (count != 10 && count != 20 && count != _monthTotalDay)) return;
    // The cup the month had before stays in front for a moment while the new one grows in.
    Node& cup = *CurrentCup->GetNode();
    Node* previous = cup.Parent()->AddChild("TempCurrentCup");
    previous->Position = cup.Position;
    previous->Size = cup.Size;
    previous->Scale = cup.Scale;
    previous->AnchorMin = cup.AnchorMin;
    previous->AnchorMax = cup.AnchorMax;
    Image* picture = previous->AddComponent<Image>();
    const int level = count == _monthTotalDay ? 2 : count == 20 ? 1 : 0;
    picture->Sprite = "DailyChallenge/cup" + std::to_string(level);
    picture->Touchable = false;
    picture->PreserveAspect = CurrentCup->PreserveAspect;
    GetEngine().StartRoutine(
        previous,
        [previous] {
            previous->Destroy();
            return Wait::Done();
        },
        Wait::RealSeconds(2));
    cup.SetAsLastSibling();
    StartCupEffect();
}

void DailyChallengePanel::StartCrownEffect(int day) {
    // The pointer is null once an earlier flight has destroyed its crown, so the node is looked
    // for again before giving up.
    if (!CrownImage) CrownImage = GetNode()->Find("CrownImage");
    if (!CrownImage) return;
    DailyItem* item = nullptr;
    for (DailyItem* candidate : DailyChallengeItemList) {
        if (candidate->DateNumber == day) item = candidate;
    }
    if (!item) return;
    Node* crown = CrownImage;
    crown->SetActive(true);
    // The crown becomes a child of the day's cell, so its landing place is given within that cell:
    // the complete icon's position, or the cell's origin when there is no icon.
    crown->SetParent(*item->GetNode(), true);
    const Vec3 landing = item->CompleteIcon1 ? item->CompleteIcon1->Position : Vec3{};
    Tweens& tweens = GetEngine().GetTweens();
    tweens.Move(*crown, landing, 0.6f).SetDelay(0.5f);
    // Moves and shrinks over the same 0.6 seconds, so the crown vanishes just as it lands. The
    // shared delay of 0.5 seconds leaves the win dialog up until the flight starts, when it is
    // hidden.
    tweens.ScaleTo(*crown, 0.0f, 0.6f)
        .SetDelay(0.5f)
        .OnStart([this] {
            if (DailyChallengeWinPanel* dialog = DailyChallengeWinPanel::Existing()) dialog->Hide();
            PlaySound("crown_drop");
        })
        .OnComplete([this, item, crown] {
            // The day is drawn with its stored mark from now on.
            ExceptTime = 0;
            item->Init(true);
            crown->Destroy();
            // Clears the member only if it still points at this crown, so that no later call uses
            // the destroyed node.
            if (CrownImage == crown) CrownImage = nullptr;
        });
}

void DailyChallengePanel::StartCupEffect() {
    if (!CurrentCup) return;
    Node* cup = CurrentCup->GetNode();
    // Place and scale are read before the cup is changed, since the tweens must bring it back to
    // exactly these values.
    const Vec3 place = cup->Position;
    const Vec3 size = cup->Scale;
    // Hidden during the 1.2 second delay, because it would otherwise stand there at three times
    // its size; the tween's start shows it and shrinks it to normal.
    cup->SetActive(false);
    cup->Scale = {size.x * 3, size.y * 3, size.z * 3};
    Tweens& tweens = GetEngine().GetTweens();
    tweens.ScaleTo(*cup, size, 0.5f)
        .SetDelay(1.2f)
        .SetRealTime()
        .OnStart([cup] { cup->SetActive(true); })
        .OnComplete([this, cup, place] {
            // Starts only after the shrinking is done and pauses another 0.5 seconds. The jump
            // ends at the cup's own place, so nothing has shifted afterwards.
            GetEngine().GetTweens().Jump(*cup, place, 20, 2, 0.5f).SetDelay(0.5f).SetRealTime();
        });
}

void DailyChallengePanel::InitCalendar(DateTime showTime) {
    for (DailyItem* item : DailyChallengeItemList) item->UnSelect();
    // Set before RefreshDayInfo runs below, which takes the year and month from it. Only those two
    // parts of the given time choose what is drawn; its day does not become the selection.
    ReferDateTime = showTime;
    const int year = showTime.Year();
    const int month = showTime.Month();
    _monthTotalDay = DateTime::DaysInMonth(year, month);
    SetTexts(std::to_string(_monthTotalDay), TotalDayText1, TotalDayText2);
    if (MonthTitleText) MonthTitleText->Value = MonthName(month);

    const DateTime now = Now();
    int lastPlayable = 99; // the previous month: every day has come
    // The fallback when no undone day is found: the month's last day, or today in the current
    // month.
    int preselected = _monthTotalDay;
    // Only the month numbers are compared: the calendar reaches back just one month.
    const bool currentMonth = month == now.Month();
    SetMonthButton(BtnRight, !currentMonth);
    SetMonthButton(BtnLeft, currentMonth);
    if (currentMonth) {
        lastPlayable = now.Day();
        preselected = now.Day();
    }

    PermanentData& record = PermanentData::Instance();
    const int firstWeekday = DateTime::FromParts(year, month, 1).DayOfWeek();
    for (size_t i = 0; i < DailyChallengeItemList.size(); ++i) {
        DailyItem* item = DailyChallengeItemList[i];
        const int day = static_cast<int>(i) + 1;
        Node* cell = item->GetNode();
        // Cells beyond the month's end are hidden, not removed, because a longer month shown later
        // needs them again.
        if (day > _monthTotalDay) {
            cell->SetActive(false);
            continue;
        }
        cell->SetActive(true);
        const Vec2 place = GridPlace(firstWeekday, day);
        // Each place is reckoned from the captured first position, never from the cell's present
        // one, so drawing months repeatedly does not make the grid drift.
        cell->Position = {_firstPos.x + place.x * GridStepX, _firstPos.y + place.y * GridStepY, _firstPos.z};
        if (day <= lastPlayable) {
            const DateTime date = DateTime::FromParts(year, month, day);
            const int32_t stored = record.GetDailyDay(date);
            item->Init(true, date.Ticks() == ExceptTime ? 0 : stored);
            // The loop runs upwards and later days overwrite earlier ones, so the latest undone
            // day wins: on the 15th, with 14 and 15 done and 13 not, day 13 is chosen. The stored
            // mark is used here, so a day just won is not offered even while it is drawn undone.
            if (stored == 0) preselected = day;
        } else {
            item->Init(false);
        }
    }
    // Comes after the loop, when the preselected day is final and the cells have been set up for
    // this month.
    RefreshDayInfo(preselected);

    const int32_t count = record.GetMonthData(PermanentData::MonthKey(year, month));
    if (CurrentCup) CurrentCup->Sprite = "DailyChallenge/cup" + std::to_string(CupLevel(count, _monthTotalDay));
    const float share = _monthTotalDay > 0 ? static_cast<float>(count) / static_cast<float>(_monthTotalDay) : 0;
    FillBar(ProcessBar1, share);
    FillBar(ProcessBar2, share);
    SetTexts(LanguageService::Format("{0} / {1}", {std::to_string(count), std::to_string(_monthTotalDay)}),
             ProcessBarText1, ProcessBarText2);
}

void DailyChallengePanel::RefreshDayInfo(int day) {
    // This is the date that Play starts, so the texts and the marked cell below always speak of
    // the same day.
    userChoseTime = DateTime::FromParts(ReferDateTime.Year(), ReferDateTime.Month(), day);
    const std::string month =
        CurrentLanguage::IsChineseLanguage() ? std::to_string(ReferDateTime.Month()) : MonthName(ReferDateTime.Month());
    SetTexts(UiText("DailyChallenge.DateShow", "{0} {1}, {2}",
                    {month, std::to_string(day), std::to_string(ReferDateTime.Year())}),
             DateText, DateText2);
    // Any stored mark other than zero counts as done; the day stays playable and the button's text
    // changes to a replay.
    const bool done = PermanentData::Instance().GetDailyDay(userChoseTime) != 0;
    if (PlayText) PlayText->Value = done ? UiText("GameOver.Replay", "Replay") : UiText("UI.Play", "Play");
    SetTexts(done ? UiText("DailyChallenge.TodayComplete", "Completed")
                  : UiText("DailyChallenge.TodayNotComplete", "Not completed yet"),
             NotOpenYetText, NotOpenYetText2);
    // Clearing every cell first leaves at most one selected, without having to remember which one
    // was.
    for (DailyItem* item : DailyChallengeItemList) item->UnSelect();
    if (day >= 1 && static_cast<size_t>(day) <= DailyChallengeItemList.size())
        DailyChallengeItemList[static_cast<size_t>(day) - 1]->Select();
}

void DailyChallengePanel::SetMonthButton(Button* button, bool enabled) {
    // A month the calendar cannot move to is greyed out, yet still takes the press: the
    // tip it shows says why.
    if (!button) return;
    if (Image* image = button->GetNode()->GetComponent<Image>()) image->Tint = enabled ? Color::White() : DisabledTint;
}

void DailyChallengePanel::SetTexts(const std::string& value, Text* first, Text* second) {
    if (first) first->Value = value;
    if (second) second->Value = value;
}

void DailyChallengePanel::Hide() {
    // The calendar is kept for the next opening; only its registrations go.
    GetNode()->SetActive(false);
    // The back key is released only if it was registered, so hiding a panel twice does not release
    // it twice.
    if (registered) UnRegisterBackKey();
    registered = false;
    UnRegisterRotateCallBack();
}

void DailyChallengePanel::OnStartDailyChallengeGame() {
    // Without a table the press starts nothing.
    if (GamePlay* table = GamePlay::Instance()) table->StartDailyGame(userChoseTime);
}

void DailyChallengePanel::OnClick(int index) {
    PlayBtnClick();
    // Read anew at each press, so a calendar left open past the end of a month compares against
    // the month it is now.
    const DateTime now = Now();
    AlertPanel* alert = nullptr;
    switch (static_cast<DailyChallengePanelButton>(index)) {
    case DailyChallengePanelButton::Close: Hide(); break;
    case DailyChallengePanelButton::PreviousMonth:
        // A month other than the current one can only be the earlier one here, so there is nothing
        // further back and a tip is shown instead.
        if (ReferDateTime.Month() != now.Month()) {
            if ((alert = AlertPanel::Instance()))
                alert->Show(UiText("DailyChallenge.Tip2", "This is the earliest month"));
            break;
        }
        // An unfinished crown flight may still have a day held back; clearing it lets that day be
        // drawn with its stored mark.
        ExceptTime = 0;
        // The step is taken from now, not from the month shown. In January it gives December of
        // the year before, and the year goes along into the keys and dates.
        InitCalendar(now.AddMonths(-1));
        break;
    case DailyChallengePanelButton::CurrentMonth:
        if (ReferDateTime.Month() == now.Month()) {
            if ((alert = AlertPanel::Instance()))
                alert->Show(UiText("DailyChallenge.Tip1", "This is the latest month"));
            break;
        }
        ExceptTime = 0;
        InitCalendar(now);
        break;
    case DailyChallengePanelButton::CupInfo:
        if ((alert = AlertPanel::Instance())) alert->Show(CupInformation(MonthCount(), _monthTotalDay));
        break;
    case DailyChallengePanelButton::Play:
        // Hiding leaves userChoseTime untouched, so the game that starts next still gets the
        // chosen day.
        Hide();
        OnStartDailyChallengeGame();
        break;
    case DailyChallengePanelButton::MonthList: PanelManager::ShowOrOpen("MonthPanel"); break;
    }
}

bool DailyChallengePanel::OnBackKeyPressed() {
    // Goes through OnClick so that the back key closes with the same sound and steps as the close
    // button.
    OnClick(static_cast<int>(DailyChallengePanelButton::Close));
    return false;
}

void DailyChallengePanel::ScreenRotationOnOnScreenRotateChange() {
    BasePanel::ScreenRotationOnOnScreenRotateChange();
    // The layout may be asked for before the first show, when the fields have not been looked up
    // yet.
    FindFields();
    // The orientation is judged by the canvas's reference resolution, wider than high being
    // landscape; with no scaler, or a square one, the portrait layout is used.
    const bool landscape =
        CanvasScaler && CanvasScaler->ReferenceResolution().x > CanvasScaler->ReferenceResolution().y;
    if (BottomTransform1) BottomTransform1->SetActive(!landscape);
    if (BottomTransform2) BottomTransform2->SetActive(landscape);
    if (TopTransform) TopTransform->Position = {0, -40, 0};
    if (MiddleTransform) MiddleTransform->Position = landscape ? Vec3{-279, -227, 0} : Vec3{0, 55, 0};
    // The bottom parts sit below the grid in portrait and beside it in landscape; the cup
    // and the play button, one of each, go with the part in use.
    if (BottomTransform1) BottomTransform1->Position = {0, -330, 0};
    if (BottomTransform2) BottomTransform2->Position = {365, -10, 0};
    if (CupTransform) CupTransform->Position = landscape ? Vec3{175, 70, 0} : Vec3{-240, -290, 0};
    if (PlayButton) PlayButton->Position = landscape ? Vec3{365, -250, 0} : Vec3{0, -530, 0};
}

} // namespace corvella
