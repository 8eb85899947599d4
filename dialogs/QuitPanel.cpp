/*
 * Runs the quit dialog: one sliding ad area, a promotion link, and two ways out. Show() hides both
 * ad areas and raises at most one; from then on the nodes' active flags are the record of which
 * one is up, and Close() reads them to know what to slide away. Closing and quitting lock each
 * other out through two flags, so the exit that starts first wins. Orientation is checked on each
 * frame step.
 */
#include "dialogs/QuitPanel.h"

#include "ads/AdmobNativeAdManager.h"
#include "ads/AdmobNativeItem.h"
#include "base/Random.h"
#include "core/GameHelper.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/System.h"
#include "engine/Tween.h"
#include "shell/GameDataManager.h"
#include "shell/PanelManager.h"

#include <vector>

namespace corvella {

namespace {

// A missing area counts as not shown, so callers pass their pointers unchecked.
bool Shows(const Node* area) { return area && area->IsActiveSelf(); }

} // namespace

// Null when no such panel is open, and also when the one found is of another type.
QuitPanel* QuitPanel::Existing() { return dynamic_cast<QuitPanel*>(PanelManager::FindOpen("QuitPanel")); }

// Returns string literals, so the caller may keep the pointer. Before Show() has found the areas
// the answer is null.
const char* QuitPanel::Shown() const {
    if (Shows(nativeAdTransform)) return "ad";
    if (Shows(recommandAd)) return "prize";
    return nullptr;
}

void QuitPanel::Show() {
    Node* root = GetNode();
    root->Position = {0, 0, 0};
    root->AnchorMin = {0, 0};
    root->AnchorMax = {1, 1};
    root->Size = {0, 0};
    root->Scale = {1, 1, 1};

    nativeAdTransform = root->Find("AdSlot/ad");
    recommandAd = root->Find("AdSlot/prize");
    if (nativeAdTransform) {
        // Both areas start inactive, so Shown() stays null unless one of them is chosen below.
        nativeAdTransform->SetActive(false);
        NativeItem = nativeAdTransform->GetComponent<AdmobNativeItem>();
    }
    if (recommandAd) {
        recommandAd->SetActive(false);
        // The card's own button opens the same page as the box's "More Games".
        if (Button* get = recommandAd->FindComponent<Button>("bg/BtnGet"))
            get->OnClickAction = [this] { OnClick(static_cast<int>(QuitPanelButton::Promotion)); };
    }
    // Placed before anything slides in. It moves the AdSlot parent while the slides move the areas
    // inside it, so a rotation during a slide does not disturb the tween.
    PlaceForOrientation();
    FadeMaskIn();

    AdmobNativeAdManager* manager = AdmobNativeAdManager::Instance();
    // True lets the manager ask again for an ad that failed. The check comes before the tests for
    // the area, so it is made even if the template has none.
    if (manager && manager->CheckNativeAdLoaded(true) && NativeItem && nativeAdTransform) {
        NativeItem->Show();
        nativeAdTransform->SetActive(true);
        SlideIn(*nativeAdTransform);
    } else {
        ShowPrize();
    }
    RegisterBackKey();
}

// With no games to promote, or no card in the template, the ad area stays empty and the dialog
// works without it.
void QuitPanel::ShowPrize() {
    const std::vector<RecommendAd> rows = RecommendGameList::MoreGameAdList();
    if (rows.empty() || !recommandAd) return;
    Random* random = GetEngine().Platform().Rng;
    // Range() has to leave out its upper bound: three rows must give 0, 1 or 2. Without a
    // generator the first row is used. The row is copied into ad, as the list ends with this
    // method.
    ad = rows[static_cast<size_t>(random ? random->Range(0, static_cast<int>(rows.size())) : 0)];
    ad->ShowOn(recommandAd->Find("bg/cover"), recommandAd->Find("bg/icon"), recommandAd->Find("bg/title"),
               recommandAd->Find("bg/body"));
    recommandAd->SetActive(true);
    SlideIn(*recommandAd);
}

// Ends at height 0 within AdSlot, in either orientation; the start height is the one the area
// already has.
void QuitPanel::SlideIn(Node& area) {
    GetEngine().GetTweens().MoveY(area, 0, SlideSeconds).SetEase(Ease::OutBack).SetRealTime();
}

void QuitPanel::OnClick(int index) {
    PlayBtnClick();
    switch (static_cast<QuitPanelButton>(index)) {
    case QuitPanelButton::Quit: QuitGame(); break;
    case QuitPanelButton::Promotion: {
        // While the native ad is showing, no card was drawn and ad is empty, so the button falls
        // back to the first row. The list must stay in scope here, because promoted may point into
        // it.
        const std::vector<RecommendAd> rows = RecommendGameList::MoreGameAdList();
        const RecommendAd* promoted = ad ? &*ad : (rows.empty() ? nullptr : &rows.front());
        System* device = GetEngine().Platform().Device;
        if (promoted && device) device->OpenUrl(promoted->LinkAndroid);
        break;
    }
    case QuitPanelButton::Close: Close(); break;
    }
}

bool QuitPanel::OnBackKeyPressed() {
    OnClick(static_cast<int>(QuitPanelButton::Close));
    return false;
}

// The root lives on until the slide has ended, so the flag keeps a second tap in those 0.6 seconds
// from starting another close. The back key is released at once, not after the slide.
void QuitPanel::Close() {
    if (closing || quitting) return;
    closing = true;
    UnRegisterBackKey();
    Node* root = GetNode();
    Tweens& tweens = GetEngine().GetTweens();
    if (Shows(nativeAdTransform)) {
        tweens.MoveY(*nativeAdTransform, HiddenY, SlideSeconds)
            .SetEase(Ease::OutBack)
            .SetRealTime()
            .OnComplete([this, root] {
                if (NativeItem) NativeItem->Hide();
                root->Destroy();
            });
    } else if (Shows(recommandAd)) {
        tweens.MoveY(*recommandAd, HiddenY, SlideSeconds).SetEase(Ease::OutBack).SetRealTime().OnComplete([root] {
            root->Destroy();
        });
    } else {
        root->Destroy();
    }
}

void QuitPanel::QuitGame() {
    if (quitting || closing) return;
    quitting = true;
    // Saved before the delay starts, so the record does not depend on the routine getting to run.
    if (GameDataManager* manager = GameDataManager::Instance()) manager->SaveData();
    StartRoutine(
        [this] {
            System* device = GetEngine().Platform().Device;
            // A missing device is treated like one that cannot close: both go on to the farewell
            // screen.
            if (device && device->CanClose) {
                device->Quit();
                GameHelper::QuitGame();
                return Wait::Done();
            }
            // A page cannot close itself: the farewell screen stands in, and leads to a new game.
            UnRegisterBackKey();
            PanelManager::ShowOrOpen("GoodbyePanel");
            GetNode()->Destroy();
            return Wait::Done();
        },
        Wait::RealSeconds(QuitDelaySeconds));
}

void QuitPanel::FrameStep(float) { PlaceForOrientation(); }

// placedLandscape starts at -1, which matches neither 0 nor 1, so the first call always places the
// areas; later calls return early until the orientation flips. A square screen, say 1000 by 1000,
// counts as portrait.
void QuitPanel::PlaceForOrientation() {
    const Vec2 reference = GetEngine().GetCanvas().ReferenceResolution();
    const int landscape = reference.x > reference.y ? 1 : 0;
    if (landscape == placedLandscape) return;
    placedLandscape = landscape;
    Arrange(*GetNode(), landscape == 1);
}

void QuitPanel::Arrange(Node& root, bool landscape) {
    if (Node* slot = root.Find("AdSlot")) slot->Position = landscape ? Vec3{-290, 0, 0} : Vec3{0, 210, 0};
    if (Node* box = root.Find("PanelTransform")) box->Position = landscape ? Vec3{340, 0, 0} : Vec3{0, -410, 0};
}

} // namespace corvella
