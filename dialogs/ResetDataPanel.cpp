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
    if (index != 1) return;
    StatisticsData::Instance().Reset();
    std::function<void()> action = std::move(ResetDataAction);
    ResetDataAction = nullptr;
    if (action) action();
}

bool ResetDataPanel::OnBackKeyPressed() {
    OnClick(0);
    return false;
}

} // namespace corvella
