/*
 * Closes the dialog on either button and, on confirm alone, clears the statistics before telling
 * whoever set the action.
 */
#include "dialogs/ResetDataPanel.h"

#include "persist/StatisticsData.h"

#include <utility>

namespace corvella {

void ResetDataPanel::Show() {
    FadeMaskIn();
    PopIn();
    RegisterShown();
}

void ResetDataPanel::Hide() { DestroyAndUnregister(); }

void ResetDataPanel::OnClick(int index) {
    PlayBtnClick();
    Hide();
    if (static_cast<ResetDataPanelButton>(index) != ResetDataPanelButton::Confirm) return;
    StatisticsData::Instance().Reset();
    std::function<void()> action = std::move(ResetDataAction);
    // A moved-from std::function has no specified content, so it is emptied explicitly; the local
    // copy stays alive during the call.
    ResetDataAction = nullptr;
    if (action) action();
}

bool ResetDataPanel::OnBackKeyPressed() {
    OnClick(static_cast<int>(ResetDataPanelButton::Cancel));
    return false;
}

} // namespace corvella
