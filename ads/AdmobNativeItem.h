#pragma once
// The view of one ad area: draws the ready ad's parts into the elements its dialog's template
// names (any may be absent; absent elements are skipped, an ad's missing part hides its
// element). Every element shown takes a click area that opens the ad's page; the ad-choices
// logo opens its own page.
//
// In a template: "components": [{"type": "AdmobNativeItem", "PlacementType": 3,
//   "AdContainer": "Container", "TitleText": "Container/Title", …}] with the elements' paths
// from the node the view sits on.

#include "base/Math.h"
#include "engine/Ads.h"
#include "engine/Component.h"

#include <string>

namespace corvella {

class Node;

// Which dialog an ad area sits in.
enum class NativeRequestType : int { Menu = 0, Setting = 1, Pause = 2, Quit = 3, Win = 4, Replay = 5 };

class AdmobNativeItem final : public Component {
public:
    // The name a template gives the view's component.
    static constexpr const char* ComponentName = "AdmobNativeItem";
    static void Register();

    NativeAdHandle admobNativeAd; // the ad being shown
    Node* AdContainer = nullptr;  // shown only while an ad is drawn
    Node* TitleText = nullptr;
    Node* DescText = nullptr;
    Node* AdvertiserText = nullptr;
    Node* CallToAction = nullptr; // the call-to-action label
    Node* IconImage = nullptr;
    Node* MainImage = nullptr;
    Node* AdChoicesImg = nullptr;
    Node* CallToActionButtonRect = nullptr;
    Vec3 MainImageBoxSize = {700, 360, 1};
    Vec3 CallToActionBoxSize = {600, 72, 1};
    NativeRequestType PlacementType = NativeRequestType::Quit;

    // Takes the service's ready ad and draws it.
    void Show();
    // Draws the service's ready ad; with none, asks for a new one and hides the area.
    void InitNativeAd();
    // Hides the area and asks for a fresh ad for the next dialog.
    void Hide();
    bool Showing() const;

    // The elements' paths from the view's node, as the template gave them.
    struct Paths {
        std::string AdContainer, TitleText, DescText, AdvertiserText, CallToAction, IconImage, MainImage, AdChoicesImg,
            CallToActionButtonRect;
    } ElementPaths;

private:
    void FindElements();
    void Render(const NativeAd& ad);
    void ShowPicture(Node* element, const std::string& sprite);
    void SetText(Node* element, const std::string& value);
    // The element's click area: a touchable box of that size over it, made on first use.
    void AddClickArea(Node& element, Vec2 size, bool adChoices = false);
    void OpenLink(bool adChoices) const;

    bool found = false;
};

} // namespace corvella
