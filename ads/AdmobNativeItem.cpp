/*
 * Fills a dialog's ad area from the manager's current ad and sends taps to the ad's links.
 * Register copies the element paths out of the template, and FindElements turns them into nodes on
 * first use. Show takes the manager's handle and InitNativeAd either renders it or requests
 * another. Hide lets the handle go and starts the next request. The click handlers read the handle
 * held at the moment of the tap, so areas made for one ad also serve the next.
 */
#include "ads/AdmobNativeItem.h"

#include "ads/AdmobNativeAdManager.h"
#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/System.h"
#include "engine/Text.h"
#include "engine/UiTemplate.h"

#include <cmath>

namespace corvella {

namespace {

constexpr const char* ClickAreaName = "ClickArea";

// A text that comes from outside has no line breaks of its own: a long one is broken in two
// near its middle (at a space when it has one), so it fits its element at a readable size.
std::string InTwoLines(const std::string& text) {
    // The length is in bytes, not characters: 14 Chinese characters of three bytes each make 42
    // and are already broken in two.
    constexpr size_t LongText = 40;
    if (text.size() <= LongText || text.find('\n') != std::string::npos) return text;
    const size_t middle = text.size() / 2;
    size_t cut = std::string::npos;
    // Searches outwards from the middle, looking left before right at each distance. With 50 bytes
    // and spaces at 22 and 27, the middle is 25 and distance 2 finds 27 first. Index 0 is never
    // tested, so a leading space cannot produce an empty first line.
    for (size_t distance = 0; distance < middle && cut == std::string::npos; ++distance) {
        if (text[middle - distance] == ' ') cut = middle - distance;
        else if (middle + distance < text.size() && text[middle + distance] == ' ') cut = middle + distance;
    }
    // The break takes the place of the space, so the second line does not start with one.
    if (cut != std::string::npos) return text.substr(0, cut) + "\n" + text.substr(cut + 1);
    // No space (Chinese): the nearest character boundary.
    cut = middle;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return cut == 0 ? text : text.substr(0, cut) + "\n" + text.substr(cut);
}

Vec2 AbsoluteSize(const Node& node) {
    const Vec2 size = node.RectSize();
    return {std::fabs(size.x), std::fabs(size.y)};
}

} // namespace

void AdmobNativeItem::Register() {
    // Repeated calls leave the first registration in place.
    if (UiTemplate::IsComponentRegistered(ComponentName)) return;
    UiTemplate::RegisterComponent(ComponentName, [](Node& node, const ComponentFields& fields) {
        auto* item = node.AddComponent<AdmobNativeItem>();
        // A template without PlacementType gets 3, which is Quit. A path left out becomes an empty
        // string, which FindElements later turns into a null element.
        item->PlacementType = static_cast<NativeRequestType>(fields.Number("PlacementType").value_or(3));
        Paths& paths = item->ElementPaths;
        paths.AdContainer = fields.String("AdContainer").value_or("");
        paths.TitleText = fields.String("TitleText").value_or("");
        paths.DescText = fields.String("DescText").value_or("");
        paths.AdvertiserText = fields.String("AdvertiserText").value_or("");
        paths.CallToAction = fields.String("CallToAction").value_or("");
        paths.IconImage = fields.String("IconImage").value_or("");
        paths.MainImage = fields.String("MainImage").value_or("");
        paths.AdChoicesImg = fields.String("AdChoicesImg").value_or("");
        paths.CallToActionButtonRect = fields.String("CallToActionButtonRect").value_or("");
    });
}

void AdmobNativeItem::FindElements() {
    // The lookup runs once, even for paths that found nothing. ElementPaths must be filled before
    // the first Show, InitNativeAd or Hide; later changes to it have no effect.
    if (found) return;
    found = true;
    Node* root = GetNode();
    auto at = [root](const std::string& path) { return path.empty() ? nullptr : root->Find(path); };
    AdContainer = at(ElementPaths.AdContainer);
    TitleText = at(ElementPaths.TitleText);
    DescText = at(ElementPaths.DescText);
    AdvertiserText = at(ElementPaths.AdvertiserText);
    CallToAction = at(ElementPaths.CallToAction);
    IconImage = at(ElementPaths.IconImage);
    MainImage = at(ElementPaths.MainImage);
    AdChoicesImg = at(ElementPaths.AdChoicesImg);
    CallToActionButtonRect = at(ElementPaths.CallToActionButtonRect);
}

void AdmobNativeItem::Show() {
    AdmobNativeAdManager* manager = AdmobNativeAdManager::Instance();
    admobNativeAd = manager ? manager->GetAdmobNativeAd() : nullptr;
    InitNativeAd();
}

void AdmobNativeItem::InitNativeAd() {
    FindElements();
    AdmobNativeAdManager* manager = AdmobNativeAdManager::Instance();
    // Both conditions matter: the manager must still have its ad ready, and Show must have put a
    // handle here. With a null handle this asks for a new ad even when the manager holds one.
    if (manager && manager->nativeAdLoaded && admobNativeAd) {
        Render(*admobNativeAd);
        return;
    }
    if (manager) manager->RequestNativeAd();
    if (AdContainer) AdContainer->SetActive(false);
}

void AdmobNativeItem::Hide() {
    FindElements();
    if (AdContainer) AdContainer->SetActive(false);
    // Released before the request below, which destroys the manager's ad. From here Showing is
    // false and OpenLink does nothing.
    admobNativeAd.reset();
    if (AdmobNativeAdManager* manager = AdmobNativeAdManager::Instance()) manager->RequestNativeAd();
}

bool AdmobNativeItem::Showing() const { return admobNativeAd && AdContainer && AdContainer->IsActiveInHierarchy(); }

void AdmobNativeItem::Render(const NativeAd& ad) {
    if (AdChoicesImg) {
        ShowPicture(AdChoicesImg, ad.AdChoicesSprite);
        // The flag sends this area's taps to AdChoicesLink; the other areas use Link.
        if (!ad.AdChoicesSprite.empty()) AddClickArea(*AdChoicesImg, AbsoluteSize(*AdChoicesImg), true);
    }
    if (AdvertiserText) {
        SetText(AdvertiserText, ad.Advertiser);
        AdvertiserText->SetActive(!ad.Advertiser.empty());
        if (!ad.Advertiser.empty()) AddClickArea(*AdvertiserText, AbsoluteSize(*AdvertiserText));
    }
    if (MainImage) {
        // Only the first of the ad's images is drawn, and an ad without images hides the element.
        const std::string first = ad.ImageSprites.empty() ? std::string() : ad.ImageSprites.front();
        ShowPicture(MainImage, first);
        // The area takes the fixed box size instead of the element's own rectangle; z plays no
        // part.
        if (!first.empty()) AddClickArea(*MainImage, {MainImageBoxSize.x, MainImageBoxSize.y});
    }
    if (IconImage) {
        ShowPicture(IconImage, ad.IconSprite);
        if (!ad.IconSprite.empty()) AddClickArea(*IconImage, AbsoluteSize(*IconImage));
    }
    if (TitleText) {
        SetText(TitleText, ad.Headline);
        // Title and description get their areas even when the ad's text is empty, unlike the
        // advertiser line, which is hidden.
        AddClickArea(*TitleText, AbsoluteSize(*TitleText));
    }
    if (DescText) {
        SetText(DescText, InTwoLines(ad.Body));
        AddClickArea(*DescText, AbsoluteSize(*DescText));
    }
    if (CallToActionButtonRect) AddClickArea(*CallToActionButtonRect, {CallToActionBoxSize.x, CallToActionBoxSize.y});
    // An ad without its own label keeps the template's ("Open").
    if (CallToAction && !ad.CallToAction.empty()) SetText(CallToAction, ad.CallToAction);
    if (AdContainer) AdContainer->SetActive(true);
}

void AdmobNativeItem::ShowPicture(Node* element, const std::string& sprite) {
    if (!element) return;
    element->SetActive(!sprite.empty());
    if (sprite.empty()) return;
    Image* image = element->GetComponent<Image>();
    if (!image) image = element->AddComponent<Image>();
    image->Sprite = sprite;
    image->PreserveAspect = true;
    // Touches are left to the ClickArea child, which carries the button.
    image->Touchable = false;
}

void AdmobNativeItem::SetText(Node* element, const std::string& value) {
    if (!element) return;
    // The template's localised words were put in when it was built; the ad's replace them.
    if (Text* text = element->GetComponent<Text>()) text->Value = value;
}

void AdmobNativeItem::AddClickArea(Node& element, Vec2 size, bool adChoices) {
    // An existing area is reused and only resized, so drawing ad after ad does not stack up
    // buttons. Its handler keeps the adChoices value from the first call for that element.
    Node* area = element.Find(ClickAreaName);
    if (!area) {
        area = element.AddChild(ClickAreaName);
        auto* picture = area->AddComponent<Image>();
        // Alpha 0 keeps the box invisible while it still takes touches; the pressed colour is
        // transparent too, so a tap shows no flash.
        picture->Tint = Color{1, 1, 1, 0};
        picture->Touchable = true;
        auto* button = area->AddComponent<Button>();
        button->PressedColor = Color{1, 1, 1, 0};
        button->OnClickAction = [this, adChoices] { OpenLink(adChoices); };
    }
    area->Size = size;
}

void AdmobNativeItem::OpenLink(bool adChoices) const {
    if (!admobNativeAd) return;
    const std::string& link = adChoices ? admobNativeAd->AdChoicesLink : admobNativeAd->Link;
    if (link.empty()) return;
    if (System* device = GetEngine().Platform().Device) device->OpenUrl(link);
}

} // namespace corvella
