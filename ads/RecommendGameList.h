#pragma once
// The other games of ours that Corvella promotes, in the order of the settings' list, each
// with its store links ready. Every link carries the same referrer, whose six campaign
// fields all name Corvella, so the stores can tell where a visit came from.

#include <string>
#include <vector>

namespace corvella {

class Node;

struct RecommendAd {
    std::string Name;        // keys the row's pictures, texts and "followed" flag
    std::string LinkAndroid; // the Android store's page of the game
    std::string LinkAmazon;  // the same on the Amazon Appstore
    std::string LinkWin1;    // the desktop store's page (never opened by this program)

    std::string CoverSprite() const; // "Recommand/<name>_desc"
    std::string IconSprite() const;  // "Recommand/<name>_icon"
    std::string NameKey() const;     // "Recommand.<Name>Name" (group "UI")
    std::string DescKey() const;     // "Recommand.<Name>Desc"
    // The preferences key that holds "1" once the player followed the row's link from the
    // start-up promotion.
    std::string FollowedKey() const; // "RecommendAd_<Name>"

    // Puts the row's cover, icon, name and description (in the player's language) on the
    // nodes that show them; a null node is skipped.
    void ShowOn(Node* cover, Node* icon, Node* name, Node* description) const;
};

class RecommendGameList {
public:
    static constexpr const char* AndroidStoreUrl = "https://play.google.com/store/apps/details?id=";
    static constexpr const char* DesktopStoreUrl = "https://apps.microsoft.com/detail/";

    // The list of the settings in force.
    static std::vector<RecommendAd> MoreGameAdList();
    // The referrer query value, already percent-encoded.
    static std::string Referrer();
};

} // namespace corvella
