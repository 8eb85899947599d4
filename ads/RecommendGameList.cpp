/*
 * Turns the settings' promoted games into rows with finished store links and puts a row's pictures
 * and texts on a panel's nodes. MoreGameAdList builds new rows from the current settings on each
 * call, so callers own their copies. Sprite paths, text keys and the followed flag are all derived
 * from the row's Name.
 */
#include "ads/RecommendGameList.h"

#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "shell/GameSettings.h"
#include "shell/LanguageService.h"

#include <cctype>

namespace corvella {

namespace {

std::string LowerCase(std::string text) {
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

void SetSprite(Node* node, const std::string& sprite) {
    // A node without an Image is skipped just like a null one.
    if (Image* image = node ? node->GetComponent<Image>() : nullptr) image->Sprite = sprite;
}

void SetLocalText(Node* node, const std::string& key) {
    if (Text* text = node ? node->GetComponent<Text>() : nullptr)
        text->Value = LanguageService::Instance().GetFromFile("UI", key, text->Value);
}

} // namespace

void RecommendAd::ShowOn(Node* cover, Node* icon, Node* name, Node* description) const {
    SetSprite(cover, CoverSprite());
    SetSprite(icon, IconSprite());
    SetLocalText(name, NameKey());
    SetLocalText(description, DescKey());
}

// Only the sprite paths are lower-cased. A row named "Chess" uses "Recommand/chess_desc" for its
// cover but "Recommand.ChessDesc" for its description.
std::string RecommendAd::CoverSprite() const { return "Recommand/" + LowerCase(Name) + "_desc"; }
std::string RecommendAd::IconSprite() const { return "Recommand/" + LowerCase(Name) + "_icon"; }
std::string RecommendAd::NameKey() const { return "Recommand." + Name + "Name"; }
std::string RecommendAd::DescKey() const { return "Recommand." + Name + "Desc"; }
// Changing a game's Name changes this key, so a game already followed would be offered again.
std::string RecommendAd::FollowedKey() const { return "RecommendAd_" + Name; }

std::string RecommendGameList::Referrer() {
    // utm_source=Corvella&utm_medium=Corvella&… as one query value: '=' is %3D, '&' is %26.
    std::string referrer;
    for (const char* field : {"utm_source", "utm_medium", "utm_term", "utm_content", "utm_campaign", "anid"}) {
        // The separator goes before every field but the first, giving
        // utm_source%3DCorvella%26utm_medium%3DCorvella and so on, with none at the end.
        if (!referrer.empty()) referrer += "%26";
        referrer += field;
        referrer += "%3DCorvella";
    }
    return referrer;
}

std::vector<RecommendAd> RecommendGameList::MoreGameAdList() {
    const GameSettings& settings = GameSettings::Current();
    const std::string referrer = Referrer();
    std::vector<RecommendAd> rows;
    for (const GameSettings::PromotedGame& game : settings.MoreGameAdList) {
        RecommendAd row;
        row.Name = game.Name;
        // Joined with '&' because the address already has a query (?id=); the desktop address has
        // none and starts its own with '?'.
        row.LinkAndroid = std::string(AndroidStoreUrl) + game.Package + "&referrer=" + referrer;
        row.LinkAmazon = settings.AmazonAppStoreUrl + "/gp/mas/dl/android?p=" + game.Package + "&referrer=" + referrer;
        // A game without a desktop product keeps an empty LinkWin1.
        if (!game.DesktopProduct.empty())
            row.LinkWin1 = std::string(DesktopStoreUrl) + game.DesktopProduct + "?referrer=" + referrer;
        // Each game gives exactly one row, so a row's index is also its place in the settings'
        // list.
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace corvella
