/*
 * Offers one promoted game in a panel and opens its store page when asked. OfferAtStartUp leaves
 * out the rows already followed, draws one of the rest and passes its index to Show. Show builds
 * the list again, so the index is good only while the settings' list stays the same. It keeps the
 * row in ad, from which OnClick takes the link and the key that the next offer checks.
 */
#include "ads/RecommendAdPanel.h"

#include "base/Log.h"
#include "base/Random.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Prefs.h"
#include "engine/System.h"
#include "persist/Storage.h"
#include "shell/GameDataManager.h"
#include "shell/PanelManager.h"

#include <vector>

namespace corvella {

void RecommendAdPanel::Register() { PanelManager::Register<RecommendAdPanel>(TemplateName); }

RecommendAdPanel* RecommendAdPanel::OfferAtStartUp(Random& random) {
    const Prefs* store = Storage::Current().Store;
    const std::vector<RecommendAd> rows = RecommendGameList::MoreGameAdList();
    std::vector<int> offered;
    for (size_t i = 0; i < rows.size(); ++i) {
        // Without a store no row counts as followed, so all of them can be offered.
        if (!store || !store->Exists(rows[i].FollowedKey())) offered.push_back(static_cast<int>(i));
    }
    PanelManager* manager = PanelManager::Instance();
    if (offered.empty() || !manager) return nullptr;
    auto* panel = manager->Open<RecommendAdPanel>(TemplateName);
    // The draw picks a position in offered, which holds row indexes. With rows 0 and 2 left,
    // position 1 shows row 2.
    if (panel) panel->Show(offered[static_cast<size_t>(random.Range(0, static_cast<int>(offered.size())))]);
    return panel;
}

void RecommendAdPanel::Show(int index) {
    const std::vector<RecommendAd> rows = RecommendGameList::MoreGameAdList();
    if (index < 0 || static_cast<size_t>(index) >= rows.size()) {
        Log::Warning("promotion: no promoted game " + std::to_string(index));
        Hide();
        return;
    }
    ad = rows[static_cast<size_t>(index)];
    Node* root = GetNode();
    ContentImage = root->Find("PanelTransform/Content");
    IconImage = root->Find("PanelTransform/Icon");
    TitleText = root->Find("PanelTransform/TitleText");
    DescText = root->Find("PanelTransform/DescText");
    ad.ShowOn(ContentImage, IconImage, TitleText, DescText);
    FadeMaskIn();
    PopIn();
    RegisterShown();
}

void RecommendAdPanel::Hide() { DestroyAndUnregister(); }

void RecommendAdPanel::OnClick(int index) {
    PlayBtnClick();
    Hide();
    // Any index other than Follow just closes the panel. The name is empty until Show has filled
    // in a row, and then there is nothing to mark or open.
    if (static_cast<RecommendAdPanelButton>(index) != RecommendAdPanelButton::Follow || ad.Name.empty()) return;
    // Marked before the page opens, so the offer is not made again even if it fails to open.
    if (Prefs* store = Storage::Current().Store) {
        store->Write(ad.FollowedKey(), "1");
        store->Flush();
    }
    const std::string& link = GameDataManager::AmazonPlatform() ? ad.LinkAmazon : ad.LinkAndroid;
    if (System* device = GetEngine().Platform().Device) device->OpenUrl(link);
}

bool RecommendAdPanel::OnBackKeyPressed() {
    // Takes the same path as the close button, click sound included, and leaves the row unmarked.
    OnClick(static_cast<int>(RecommendAdPanelButton::Close));
    return false;
}

} // namespace corvella
