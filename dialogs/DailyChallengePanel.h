#pragma once
// The daily challenge calendar: one month as a grid of day cells (the current month of the
// trusted clock or the one before it), the selected day with its play or replay button,
// and the month's progress towards its three cups. Made once from its template; afterwards
// it is hidden and shown again, so the captured grid origin and the cells stay with it.
//
// Its "today" is the trusted UTC date of the time service, reached through TrustedNow,
// never the device's clock.

#include "base/DateTime.h"
#include "base/Math.h"
#include "engine/RunState.h"
#include "shell/BasePanel.h"

#include <cstdint>
#include <string>
#include <vector>

namespace corvella {

class Button;
class DailyItem;
class Image;
class Node;
class Text;

// The template's buttons by the index they are bound to (the automation's "click" indexes).
enum class DailyChallengePanelButton : int {
    Close = 0, // also the back key
    PreviousMonth = 2,
    CurrentMonth = 3,
    CupInfo = 4,
    Play = 5,
    MonthList = 6,
};

class DailyChallengePanel final : public BasePanel {
public:
    // The trusted clock's now (UTC); set by whoever owns the time service. Unset: the
    // calendar has no today and shows nothing playable.
    static inline RunHook<struct DailyTrustedNowHook, DateTime()> TrustedNow;

    // The open calendar, if any.
    static DailyChallengePanel* Existing();

    // Opens on the trusted current day.
    void Show() override;
    // Opens on the month of showTime.
    void Show(DateTime showTime);
    // Opens on the month of showTime after the day's first completion: the day is drawn as
    // not completed until the crown (CrownImage, placed by the win dialog) lands on it, and
    // a cup the month has just reached grows in.
    void ShowByWinPanel(DateTime showTime);
    void InitCalendar(DateTime showTime);
    // The crown flies into the cell of day and shrinks onto its completion icon.
    void StartCrownEffect(int day);
    // CurrentCup drops in from three times its size and hops twice.
    void StartCupEffect();
    // Selects a day of the month on display.
    void RefreshDayInfo(int day);
    void Hide() override;
    void OnStartDailyChallengeGame();

    using BasePanel::OnClick;
    void OnClick(int index) override;
    bool OnBackKeyPressed() override;
    void ScreenRotationOnOnScreenRotateChange() override;

    // The cup level of c completed days in a month of n days.
    static int CupLevel(int32_t count, int days);
    // The three lines of the cup requirements.
    static std::string CupInformation(int32_t count, int days);
    // The grid place of day (1-based) in a month whose first day falls on weekday firstWeekday
    // (Sunday = 0): column and row.
    static Vec2 GridPlace(int firstWeekday, int day);

    DateTime Now() const;
    bool Visible() const;
    int MonthTotalDay() const { return _monthTotalDay; }
    int32_t MonthCount() const;

    DateTime ReferDateTime;
    DateTime userChoseTime;
    int64_t ExceptTime = 0;
    std::vector<DailyItem*> DailyChallengeItemList;
    Node* CrownImage = nullptr;

    static constexpr float GridStepX = 98;
    static constexpr float GridStepY = -70;

protected:
    void Start() override;

private:
    void FindFields();
    void SetTexts(const std::string& value, Text* first, Text* second);
    void ShowTitleAndLayout();
    static void SetMonthButton(Button* button, bool enabled);

    bool fieldsFound = false;
    bool firstPosCaptured = false;
    bool registered = false; // shown, with its back-key entry
    Vec3 _firstPos;
    int _monthTotalDay = 0;

    Text* TitleText = nullptr;
    Text* MonthTitleText = nullptr;
    Text* DateText = nullptr;
    Text* DateText2 = nullptr;
    Text* NotOpenYetText = nullptr;
    Text* NotOpenYetText2 = nullptr;
    Text* PlayText = nullptr; // on the one play button both layouts share
    Text* TotalDayText1 = nullptr;
    Text* TotalDayText2 = nullptr;
    Text* ProcessBarText1 = nullptr;
    Text* ProcessBarText2 = nullptr;
    Node* ProcessBar1 = nullptr;
    Node* ProcessBar2 = nullptr;
    Image* CurrentCup = nullptr;
    Node* CupTransform = nullptr; // the cup with its information button
    Node* PlayButton = nullptr;
    Button* BtnLeft = nullptr;
    Button* BtnRight = nullptr;
    Node* TopTransform = nullptr;
    Node* MiddleTransform = nullptr;
    Node* BottomTransform1 = nullptr;
    Node* BottomTransform2 = nullptr;
};

} // namespace corvella
