/*
 * Works out how one month looks from its number, the current date and its stored count of
 * completed days. Init derives the key, the day count and the cup level, keeps them in the tile
 * and sets pictures and visibility from them; a click hands those kept values to the panel, so
 * Init has to come first. The free functions hold no state, and the panel shares some of them for
 * placing tiles and wording its text.
 */
#include "daily/MonthItem.h"

#include "daily/MonthPanel.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "persist/PermanentData.h"
#include "shell/LanguageService.h"
#include "shell/SoundManager.h"

namespace corvella {

// The tests run upwards, so each needs only an upper bound. With 28 days, 19 gives 1, 20 gives 2
// and 28 gives 3.
int CupLevel(int completed, int totalDays) {
    if (completed < 10) return 0;
    if (completed < 20) return 1;
    if (completed < totalDays) return 2;
    return 3;
}

std::string CupSprite(int level) { return "DailyChallenge/cup" + std::to_string(level); }

std::string TileSprite(int level) { return level != 0 ? "DailyChallenge/bg_cup_red" : "DailyChallenge/bg_cup_grey"; }

MonthAge AgeOf(int month, int currentMonth) {
    // In January the second test looks for month 0, which matches no tile, so January alone is
    // recent.
    if (month == currentMonth || month == currentMonth - 1) return MonthAge::Recent;
    if (month > currentMonth) return MonthAge::ToCome;
    return MonthAge::Earlier;
}

std::string LabelSprite(MonthAge age) {
    return age == MonthAge::Recent ? "DailyChallenge/bg_month_green" : "DailyChallenge/bg_month_blue";
}

// In May, May is 0, April 1 and January 4. A later month would give a negative place, so callers
// leave those out.
int GridPlace(int month, int currentMonth) { return currentMonth - month; }

Vec2 PlaceOffset(int place, int columns, float stepRight, float stepDown) {
    // Place 4 in three columns is column 1 of row 1. Rows go down by a negative y.
    return {static_cast<float>(place % columns) * stepRight, -static_cast<float>(place / columns) * stepDown};
}

// The level must be the one CupLevel gives for the same count: 12 completed is level 1, so 8
// remain.
int DaysNeeded(int completed, int level, int totalDays) {
    switch (level) {
    case 0: return 10 - completed;
    case 1: return 20 - completed;
    case 2: return totalDays - completed;
    default: return 0;
    }
}

// A child absent from the template leaves its pointer null, and Init tests each pointer before
// use.
void MonthItem::FindFields() {
    Node& tile = *GetNode();
    ImageBg = tile.GetComponent<Button>();
    Node* cup = tile.Find("CupIcon");
    CupIcon = cup ? cup->GetComponent<Image>() : nullptr;
    Node* label = tile.Find("MonthBg");
    MonthBg = label ? label->GetComponent<Image>() : nullptr;
    Node* status = tile.Find("DoingDesc");
    DoingDesc = status ? status->GetComponent<Text>() : nullptr;
}

void MonthItem::Init(DateTime now) {
    FindFields();
    const int year = now.Year();
    const int currentMonth = now.Month();
    montnTotalDay = DateTime::DaysInMonth(year, MonthNumber);
    monthKey = PermanentData::MonthKey(year, MonthNumber);
    crownStep = CupLevel(PermanentData::Instance().GetMonthData(monthKey), montnTotalDay);

    if (CupIcon) CupIcon->Sprite = CupSprite(crownStep);
    if (Image* background = GetNode()->GetComponent<Image>()) background->Sprite = TileSprite(crownStep);
    if (ImageBg) ImageBg->OnClickAction = [this] { OnClick(); };

    const MonthAge age = AgeOf(MonthNumber, currentMonth);
    const bool shown = age != MonthAge::ToCome;
    if (DoingDesc) {
        DoingDesc->GetNode()->SetActive(shown);
        // Once a cup is won the status line stays active but its text is emptied.
        DoingDesc->Value = age == MonthAge::Recent && crownStep == 0
                               ? LanguageService::Instance().GetFromFile("UI", "MonthPanel.DoingStatus0", "")
                               : "";
    }
    if (MonthBg) {
        MonthBg->GetNode()->SetActive(shown);
        MonthBg->Sprite = LabelSprite(age);
    }
    if (CupIcon) CupIcon->GetNode()->SetActive(shown);
    // A month to come keeps its background picture; only its cup, label and status are hidden and
    // its button locked.
    if (ImageBg) ImageBg->Interactable = shown;
    // The list opens describing the current month.
    if (MonthNumber == currentMonth) OnNoSoundClick();
}

void MonthItem::OnClick() {
    SoundManager::Play("button");
    OnNoSoundClick();
}

void MonthItem::OnNoSoundClick() {
    // The panel must be set before Init, or the opening description is silently skipped.
    if (Panel) Panel->RefreshMonthInfo(MonthNumber, monthKey, montnTotalDay, crownStep);
}

} // namespace corvella
