/*
 * Draws one calendar cell and passes a press on it to the panel. Bind has to run first, because
 * the other methods work on the views it looks up. Init then sets the cell's state for the month,
 * and Select and UnSelect recolour it on top of that. A press does not colour the cell itself; it
 * only hands the day number to the panel's RefreshDayInfo.
 */
#include "dialogs/DailyItem.h"

#include "dialogs/DailyChallengePanel.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "persist/PermanentData.h"

#include <string>

namespace corvella {

void DailyItem::Bind(DailyChallengePanel& panel) {
    Panel = &panel;
    Node& root = *GetNode();
    NumberTextGo = root.Find("NumberText");
    NumberText = NumberTextGo ? NumberTextGo->GetComponent<Text>() : nullptr;
    NumberBg = root.GetComponent<Image>();
    CompleteIcon1 = root.Find("CompleteIcon1");
    CompleteIcon2 = root.Find("CompleteIcon2");
    btnDaily = root.GetComponent<Button>();
    if (btnDaily) btnDaily->OnClickAction = [this] { OnClick(); };
    if (NumberText) NumberText->Value = std::to_string(DateNumber);
}

void DailyItem::Init(bool reachtime) {
    int32_t mark = 0;
    if (reachtime && Panel) {
        const DateTime refer = Panel->ReferDateTime;
        // The month comes from the panel and the day from the cell, so ReferDateTime must be set
        // before this runs: with May 2024 there, cell 7 reads the mark of 7 May 2024.
        mark = PermanentData::Instance().GetDailyDay(DateTime::FromParts(refer.Year(), refer.Month(), DateNumber));
    }
    Init(reachtime, mark);
}

void DailyItem::Init(bool reachtime, int32_t complete) {
    // Cells are reused from month to month, so both icons and the number are hidden first;
    // otherwise an earlier month's crown could stay beside the new number.
    if (NumberBg) NumberBg->Tint = Color::White();
    if (NumberTextGo) NumberTextGo->SetActive(false);
    if (NumberText) NumberText->Tint = Config::DailyItemNotCompleteTextColor;
    if (CompleteIcon1) CompleteIcon1->SetActive(false);
    if (CompleteIcon2) CompleteIcon2->SetActive(false);

    if (btnDaily) btnDaily->Interactable = reachtime;
    getCrown = complete;
    hasDayAlready = reachtime;

    if (!reachtime) {
        if (NumberTextGo) NumberTextGo->SetActive(true);
        if (NumberBg) NumberBg->Tint = Config::WhiteAndAlpha0;
        if (NumberText) NumberText->Tint = Config::DailyItemNotReachTextColor;
        return;
    }
    // A completed day shows its crown instead of its number.
    if (complete == 2) {
        if (CompleteIcon2) CompleteIcon2->SetActive(true);
    } else if (complete == 1) {
        if (CompleteIcon1) CompleteIcon1->SetActive(true);
    } else if (NumberTextGo) {
        NumberTextGo->SetActive(true);
    }
}

void DailyItem::Select() {
    if (NumberText) NumberText->Tint = Color::White();
    if (NumberBg) NumberBg->Tint = Config::DailyItemReachClickColor;
    SelectItem = true;
}

void DailyItem::UnSelect() {
    // Without this check, a day to come that was never selected would lose the transparent
    // background Init gave it and be painted in DailyItemNotReachColor.
    if (!SelectItem) return;
    if (NumberBg) NumberBg->Tint = hasDayAlready ? Color::White() : Config::DailyItemNotReachColor;
    if (NumberText) NumberText->Tint = Config::DailyItemNotCompleteTextColor;
    SelectItem = false;
}

void DailyItem::OnClick() {
    if (!Panel) return;
    Panel->PlayBtnClick();
    Panel->RefreshDayInfo(DateNumber);
}

} // namespace corvella
