#pragma once
// The new-game dialog (template "NewGamePanel"): a random deal, a winnable deal, this deal
// again, or the daily challenge. It is how a player leaves a game in progress for another.
// Every button closes the dialog. In portrait a ready native ad shows above the box.

#include "shell/BasePanel.h"

namespace corvella {

class AdmobNativeItem;
class Node;

// The template's buttons by the index they are bound to (the automation's "click" indexes).
enum class NewPanelButton : int {
    Close = 0, // also the back key; with no game being played the new-game button then pulses
    RandomDeal = 1,
    WinnableDeal = 2,
    ReplayDeal = 3,     // this deal again
    DailyChallenge = 4, // needs the trusted time; without it the DailyNetError alert
};

class NewPanel final : public BasePanel {
public:
    Node* MaskImage = nullptr;             // the dimming behind the box
    Node* PanelTransform = nullptr;        // the dialog box
    AdmobNativeItem* NativeItem = nullptr; // the ad area above the box, while it shows an ad

    void Show() override;
    void Hide() override;

    using BasePanel::OnClick;
    void OnClick(int index) override;
    bool OnBackKeyPressed() override;

private:
    void ShowNativeAd();
    void OpenDailyChallenge();
};

} // namespace corvella
