// The promotion of our other games: the start-up offer of rows not yet followed, following a
// row's link, and the rows' store links.

#include "DialogFixture.h"

#include "ads/RecommendAdPanel.h"
#include "ads/RecommendGameList.h"
#include "engine/Image.h"
#include "engine/ResourceLoader.h"
#include "engine/RunContext.h"
#include "engine/System.h"
#include "shell/GameDataManager.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <set>

namespace corvella::testing {
namespace {

// Runs the panel on a device that keeps the addresses it is given. The device's callback reads the
// stored followed flag during the hand-over itself, so a test can tell whether the flag was
// written before or after the link went out.
class RecommendAdPanelTest : public DialogTest {
protected:
    RecommendAdPanelTest() {
        // The device has to be in place before StartEngine, because the engine keeps the services
        // it is made with.
        services.Device = &device;
        StartEngine();
        // The store's flag as it stands at the moment a link is handed over.
        device.UrlOpener = [this](const std::string&) {
            // The key is built from the shown row, so that copy must be filled before the Follow
            // click. Exists is asked first because the result of Read is dereferenced.
            followedWhenOpened = prefs->Exists(Shown().FollowedKey()) && !prefs->Read(Shown().FollowedKey())->empty();
            return true;
        };
    }
    // The platform flag belongs to no single test, so it is put back here; otherwise an Amazon
    // test would change the links of the tests that run after it.
    ~RecommendAdPanelTest() override { GameDataManager::AmazonPlatform() = false; }

    RecommendAdPanel* Panel() { return RecommendAdPanel::Instance(); }
    const RecommendAd& Shown() { return shown; }
    // Offers at start-up and follows the row shown; returns its name, or "" when nothing was offered.
    std::string OfferAndFollow() {
        if (!RecommendAdPanel::OfferAtStartUp(rng)) return "";
        Run(0.5);
        // Copied before the click: following closes the panel, and both the device's callback and
        // the checks afterwards still need the row.
        shown = Panel()->ad;
        Click(RecommendAdPanel::TemplateName, static_cast<int>(RecommendAdPanelButton::Follow));
        Run(0.1);
        return shown.Name;
    }

    System device;
    // A copy that outlives the panel; it keeps the last offered row when nothing more is offered.
    RecommendAd shown;
    bool followedWhenOpened = false;
};

TEST_F(RecommendAdPanelTest, FollowingEveryRowFromTheOfferEndsTheOffers) {
    OpenAt(Position{});
    std::set<std::string> followed;
    // Three rows ship. If each round inserts a new name, all three have been followed and the
    // fourth call must return the empty name.
    for (int i = 0; i < 3; ++i) {
        const std::string name = OfferAndFollow();
        ASSERT_FALSE(name.empty()) << i;
        EXPECT_TRUE(followed.insert(name).second) << name << " offered again after it was followed";
        EXPECT_TRUE(followedWhenOpened) << "marked before the page opened";
        EXPECT_EQ(device.OpenedUrls().back(), shown.LinkAndroid);
        EXPECT_EQ(Panel(), nullptr);
    }
    EXPECT_EQ(OfferAndFollow(), "");
    EXPECT_EQ(device.OpenedUrls().size(), 3u);
}

TEST_F(RecommendAdPanelTest, ShowsTheRowsPicturesAndTextsAndClosingFollowsNothing) {
    OpenAt(Position{});
    ASSERT_NE(RecommendAdPanel::OfferAtStartUp(rng), nullptr);
    Run(0.5);
    // Taken by value because the row's key is still needed after Back has closed the panel.
    const RecommendAd ad = Panel()->ad;
    EXPECT_EQ(Panel()->ContentImage->GetComponent<Image>()->Sprite, ad.CoverSprite());
    EXPECT_EQ(Panel()->IconImage->GetComponent<Image>()->Sprite, ad.IconSprite());
    EXPECT_EQ(TextOf(RecommendAdPanel::TemplateName, "PanelTransform/TitleText"), "Corvella " + ad.Name);
    EXPECT_EQ(BackKeys().back(), RecommendAdPanel::TemplateName);
    Back();
    EXPECT_EQ(Panel(), nullptr);
    EXPECT_FALSE(prefs->Exists(ad.FollowedKey()));
    EXPECT_TRUE(device.OpenedUrls().empty());
}

TEST_F(RecommendAdPanelTest, AnAmazonBuildFollowsToTheAmazonAppstore) {
    // Set before the offer is followed, so that the choice between the row's store links falls on
    // the Amazon one.
    GameDataManager::AmazonPlatform() = true;
    OpenAt(Position{});
    OfferAndFollow();
    EXPECT_EQ(device.OpenedUrls().back(), shown.LinkAmazon);
}

TEST(RecommendGameListTest, EveryLinkCarriesTheSixCampaignFieldsNamingCorvella) {
    RunContext run; // the shipped settings' list
    // The campaign string is percent-encoded, %3D for = and %26 for &, so the six fields travel as
    // the single value of the referrer parameter instead of splitting into parameters of the
    // store's own address.
    const std::string referrer =
        "utm_source%3DCorvella%26utm_medium%3DCorvella%26utm_term%3DCorvella%26"
        "utm_content%3DCorvella%26utm_campaign%3DCorvella%26anid%3DCorvella";
    const std::vector<RecommendAd> rows = RecommendGameList::MoreGameAdList();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].Name, "Spider");
    EXPECT_EQ(rows[0].LinkAndroid,
              "https://play.google.com/store/apps/details?id=com.corvella.spider&referrer=" + referrer);
    EXPECT_EQ(rows[0].LinkAmazon,
              "https://www.amazon.com/gp/mas/dl/android?p=com.corvella.spider&referrer=" + referrer);
    // This address has no earlier parameter, so the referrer is introduced by ? and not by & as in
    // the two above.
    EXPECT_EQ(rows[0].LinkWin1, "https://apps.microsoft.com/detail/9NCORVSPIDER?referrer=" + referrer);
    // Picture names use the row's name in lower case, while the text key and the followed key keep
    // its capitals: FreeCell gives freecell_desc but RecommendAd_FreeCell.
    EXPECT_EQ(rows[1].CoverSprite(), "Recommand/freecell_desc");
    EXPECT_EQ(rows[1].IconSprite(), "Recommand/freecell_icon");
    EXPECT_EQ(rows[1].NameKey(), "Recommand.FreeCellName");
    EXPECT_EQ(rows[1].FollowedKey(), "RecommendAd_FreeCell");
}

TEST(RecommendGameListTest, EveryShippedRowHasItsPicturesAndItsTextsInEveryLanguage) {
    RunContext run;
    const ResourceLoader assets(CORVELLA_ASSETS_DIR);
    std::vector<std::string> languages;
    // The languages are read from the folders on disk, so a newly added language is checked
    // without touching this test.
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(CORVELLA_ASSETS_DIR) / "Localization"))
        if (entry.is_directory()) languages.push_back(entry.path().filename().string());
    // Keeps the loops below from passing merely because few or no language folders were found.
    ASSERT_GE(languages.size(), 6u);
    for (const RecommendAd& row : RecommendGameList::MoreGameAdList()) {
        SCOPED_TRACE(row.Name);
        EXPECT_TRUE(assets.HasSprite(row.CoverSprite()));
        EXPECT_TRUE(assets.HasSprite(row.IconSprite()));
        for (const std::string& language : languages) {
            const auto texts = nlohmann::json::parse(*assets.LoadText("Localization/" + language + "/UI.json"));
            EXPECT_TRUE(texts.contains(row.NameKey())) << language;
            EXPECT_TRUE(texts.contains(row.DescKey())) << language;
        }
    }
}

} // namespace
} // namespace corvella::testing
