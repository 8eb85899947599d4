#include "dialogs/NewPanel.h"

#include "ads/AdmobNativeAdManager.h"
#include "ads/AdmobNativeItem.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"

#include "core/GamePlay.h"
#include "dialogs/NewGameValues.h"
#include "engine/Node.h"
#include "persist/GameData.h"
#include "persist/StatisticsData.h"
#include "shell/AlertPanel.h"
#include "shell/PanelManager.h"

namespace corvella {

void NewPanel::Show() {
    MaskImage = GetNode()->Find("MaskImage");
    PanelTransform = GetNode()->Find("PanelTransform");
    FadeMaskIn();
    PopIn();
    RegisterShown();
    ShowNativeAd();
}

void NewPanel::ShowNativeAd() {
    Node* area = GetNode()->Find("ad");
    NativeItem = area ? area->GetComponent<AdmobNativeItem>() : nullptr;
    if (area) area->SetActive(false);
    // The ad sits above the box, which only a portrait screen has room for; this dialog
    // never asks for a failed ad again (the quit dialog does).
    const Vec2 reference = GetEngine().GetCanvas().ReferenceResolution();
    const bool portrait = reference.y > reference.x;
    AdmobNativeAdManager* manager = AdmobNativeAdManager::Instance();
    const bool showAd = portrait && NativeItem && manager && manager->CheckNativeAdLoaded(false);
    if (showAd) {
        area->SetActive(true);
        NativeItem->Show();
    } else {
        NativeItem = nullptr;
    }
    if (PanelTransform) PanelTransform->Position = showAd ? Vec3{0, -100, 0} : Vec3{0, 0, 0};
}

void NewPanel::Hide() {
    if (NativeItem) NativeItem->Hide();
    NativeItem = nullptr;
    DestroyAndUnregister();
}

void NewPanel::OnClick(int index) {
    PlayBtnClick();
    const auto button = static_cast<NewPanelButton>(index);
    GamePlay* table = GamePlay::Instance();
    GameData& game = GameData::Instance();
    switch (button) {
    case NewPanelButton::Close:
        if (table && game.GameStatus != GameStatus::Playing) table->SetNewGameButtonEffect(true);
        break;
    case NewPanelButton::RandomDeal:
    case NewPanelButton::ReplayDeal:
        if (!table) break;
        if (button == NewPanelButton::RandomDeal) {
            game.DailyGame = false;
            game.WinDeal = false;
        }
        SetNewGameValues(game);
        // A replay deals the recorded deal again; a winnable deal or a daily challenge keeps
        // its flags.
        if (button == NewPanelButton::ReplayDeal) game.Restart = true;
        StatisticsData::Instance().AddPlayCount(game);
        table->StartGame();
        break;
    case NewPanelButton::WinnableDeal:
        if (!table) break;
        // Under Vegas scoring the request is refused and the game on the table goes on, so
        // a daily challenge in progress must stay one.
        if (!GamePlay::WinDealRefused()) {
            game.Continue = false;
            game.DailyGame = false;
        }
        table->StartWinDealGame();
        break;
    case NewPanelButton::DailyChallenge: OpenDailyChallenge(); break;
    }
    Hide();
}

void NewPanel::OpenDailyChallenge() {
    if (GamePlay::TimeSyncSuccess && GamePlay::TimeSyncSuccess()) {
        PanelManager::ShowOrOpen("DailyChallengePanel");
        return;
    }
    if (AlertPanel* alert = AlertPanel::Instance()) alert->Show(AlertPanelDesc::DailyNetError);
}

bool NewPanel::OnBackKeyPressed() {
    OnClick(static_cast<int>(NewPanelButton::Close));
    return false;
}

} // namespace corvella
