// The quit dialog and the two ad areas: the native ad or the promoted game's card, the slides,
// quitting, and the new-game dialog's ad in portrait only.

#include "DialogFixture.h"

#include "ads/AdmobNativeAdManager.h"
#include "ads/AdmobNativeItem.h"
#include "ads/RecommendGameList.h"
#include "dialogs/QuitPanel.h"
#include "engine/Image.h"
#include "engine/System.h"
#include "shell/GameSettings.h"
#include "testing/FakeAds.h"

namespace corvella::testing {
namespace {

// An ad with all the parts these tests look at filled in. It is returned by value, so a test can
// strip or replace a field on its own copy. The two links differ, which lets the tap test tell
// which one was opened.
NativeAd WholeAd() {
    NativeAd ad;
    ad.Headline = "Lantern Tea";
    ad.Body = "Slow-steeped, shipped fresh.";
    ad.Advertiser = "Lantern Tea Co.";
    ad.CallToAction = "Shop now";
    ad.Link = "https://example.org/tea";
    ad.IconSprite = "NativeAd/1_icon";
    ad.ImageSprites = {"NativeAd/1_image"};
    ad.AdChoicesSprite = "NativeAd/1_adchoices";
    ad.AdChoicesLink = "https://example.org/adchoices";
    return ad;
}

// Starts the engine with the test's own ad service and device, then adds the ad manager. Its
// initialisation already sends one request, so a test can begin with ads.Fail() or ads.Deliver()
// to answer it before any dialog opens.
class QuitPanelTest : public DialogTest {
protected:
    QuitPanelTest() {
        // Filled in before StartEngine, so the engine comes up with these services in place.
        services.Advertising = &ads;
        services.Device = &device;
        StartEngine();
        // The feed address points back at the local machine, so no outside server takes part. It
        // is set before NativeAdInit starts the manager's work.
        GameSettings::Current().NativeAdFeedUrl = "http://127.0.0.1:9/ads/feed.json";
        manager = engine->Root().Find("Services")->AddComponent<AdmobNativeAdManager>();
        manager->NativeAdInit();
    }

    static Position MidGame() {
        Position p;
        p.Stock = "2C 3C 4C 5C 6C 7C 8C 9C";
        p.Columns = {"#KC 5D", "7H", "QS", "", "", "", ""};
        return p;
    }

    // Looks the dialog up afresh on each call and gives null once it has gone, so tests use it to
    // ask whether the dialog is open as well as to reach into it.
    QuitPanel* Quit() { return dynamic_cast<QuitPanel*>(Dialog("QuitPanel")); }
    std::string QuitShows() {
        // A closed dialog and one showing neither area both end up as null here. The next line
        // turns that into a word, because a std::string must not be built from a null pointer.
        const char* shown = Quit() ? Quit()->Shown() : nullptr;
        return shown ? shown : "nothing";
    }
    // The ad sits one level deeper in the quit dialog: Icon becomes AdSlot/ad/Container/Icon there
    // and ad/Container/Icon in any other panel. The dialog must be open, since the result of
    // Dialog is dereferenced unchecked.
    Node* AdPart(const std::string& panel, const std::string& part) {
        return Dialog(panel)->GetNode()->Find((panel == "QuitPanel" ? "AdSlot/ad/Container/" : "ad/Container/") + part);
    }
    // Taps at the area's place on the screen instead of calling a handler, so the slide-in must
    // have finished first. A failed assertion leaves only this helper; the calling test carries
    // on.
    void TapPart(const std::string& panel, const std::string& part) {
        Node* area = AdPart(panel, part)->Find("ClickArea");
        ASSERT_NE(area, nullptr) << part;
        TapAt(LayoutPixels(area->CanvasPosition()));
        Frame();
    }

    FakeAds ads;
    System device;
    AdmobNativeAdManager* manager = nullptr;
};

TEST_F(QuitPanelTest, BackTwiceQuicklyOpensTheDialogAndStartsClosingIt) {
    ads.Fail();
    OpenAt(MidGame());
    Back();
    ASSERT_NE(Quit(), nullptr);
    EXPECT_EQ(BackKeys().back(), "QuitPanel");
    Back();
    EXPECT_NE(BackKeys().back(), "QuitPanel") << "the back key is released at once";
    EXPECT_NE(Quit(), nullptr) << "the card slides out first";
    // Long enough for the slide-out to end. Until then the panel still exists although its
    // back-key entry is gone.
    Run(0.7);
    EXPECT_EQ(Quit(), nullptr);
    EXPECT_FALSE(device.QuitRequested());
    EXPECT_EQ(BackKeys(), std::vector<std::string>{"NewGamePage"});
}

TEST_F(QuitPanelTest, AfterAFailedLoadTheCardShowsAndTheNextDialogShowsTheAdLoadedMeanwhile) {
    ads.Fail();
    ASSERT_TRUE(manager->errorLoad);
    OpenAt(MidGame());
    Back();
    EXPECT_EQ(QuitShows(), "prize");
    EXPECT_EQ(ads.Units.size(), 2u) << "the failure was asked again";
    EXPECT_FALSE(manager->errorLoad);
    // Which game is promoted is not fixed by the test, so title, cover and link are all compared
    // with the record the dialog holds.
    ASSERT_TRUE(Quit()->ad.has_value());
    EXPECT_EQ(TextOf("QuitPanel", "AdSlot/prize/bg/title"), "Corvella " + Quit()->ad->Name);
    EXPECT_EQ(Dialog("QuitPanel")->GetNode()->Find("AdSlot/prize/bg/cover")->GetComponent<Image>()->Sprite,
              Quit()->ad->CoverSprite());
    Run(0.7);
    EXPECT_NEAR(Dialog("QuitPanel")->GetNode()->Find("AdSlot/prize")->Position.y, 0, 1e-3) << "slid in";
    Click("QuitPanel", static_cast<int>(QuitPanelButton::Promotion));
    ASSERT_EQ(device.OpenedUrls().size(), 1u);
    EXPECT_EQ(device.OpenedUrls().back(), Quit()->ad->LinkAndroid) << "the dialog stays open";
    Back();
    Run(0.7);

    // Answers the request that opening the first dialog sent after the failure. No dialog is open
    // at this point, so the ad waits in the manager for the next one.
    ASSERT_TRUE(ads.Deliver(WholeAd()));
    Back();
    EXPECT_EQ(QuitShows(), "ad");
    EXPECT_EQ(TextOf("QuitPanel", "AdSlot/ad/Container/Title"), "Lantern Tea");
    EXPECT_EQ(TextOf("QuitPanel", "AdSlot/ad/Container/BtnCallToAction/Label"), "Shop now");
    Run(0.7);
    // With the ad shown, the promotion button falls back on the first promoted game.
    Click("QuitPanel", static_cast<int>(QuitPanelButton::Promotion));
    EXPECT_EQ(device.OpenedUrls().back(), RecommendGameList::MoreGameAdList().front().LinkAndroid);
    // Counted while the ad is on show, so the checks below measure only what closing the dialog
    // adds.
    const size_t requests = ads.Units.size();
    Back();
    EXPECT_EQ(ads.Units.size(), requests) << "the ad stays until it has slid out";
    Run(0.7);
    EXPECT_EQ(Quit(), nullptr);
    EXPECT_EQ(ads.Units.size(), requests + 1) << "a fresh ad loads for the next dialog";
    EXPECT_EQ(ads.Destroyed.size(), 1u);
}

// Each case removes one field and expects exactly one part to vanish. With no icon, Icon must be
// inactive and the other six parts active.
TEST_F(QuitPanelTest, AnAdsMissingPartsHideTheirElementsAndTheRestShows) {
    struct Case {
        const char* Name;
        void (*Strip)(NativeAd&);
        const char* Hidden;
    };
    const Case cases[] = {
        {"no images", [](NativeAd& ad) { ad.ImageSprites.clear(); }, "MainImage"},
        {"no icon", [](NativeAd& ad) { ad.IconSprite.clear(); }, "Icon"},
        {"empty advertiser", [](NativeAd& ad) { ad.Advertiser.clear(); }, "Advertiser"},
        {"no ad-choices logo", [](NativeAd& ad) { ad.AdChoicesSprite.clear(); }, "AdChoices"},
    };
    OpenAt(MidGame());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        NativeAd ad = WholeAd();
        c.Strip(ad);
        ASSERT_TRUE(ads.Deliver(ad));
        Back();
        ASSERT_EQ(QuitShows(), "ad");
        for (const char* part : {"MainImage", "Icon", "Advertiser", "AdChoices", "Title", "Desc", "BtnCallToAction"}) {
            EXPECT_EQ(AdPart("QuitPanel", part)->IsActiveInHierarchy(), std::string(part) != c.Hidden) << part;
        }
        // Closing a dialog that showed an ad requests a new one, which is what the next round's
        // Deliver answers. The run lets the slide-out finish, as the request goes out only then.
        Back();
        Run(0.7);
    }
}

TEST_F(QuitPanelTest, ALongBodyIsBrokenInTwoLinesAtASpaceOrBetweenCharacters) {
    const std::string latin = "Slow-steeped leaf teas, packed by hand and shipped fresh each week.";
    const std::string chinese = "慢慢泡开的散叶茶，手工包装，每周新鲜寄出，欢迎品尝。";
    OpenAt(MidGame());
    for (const std::string& body : {latin, chinese}) {
        NativeAd ad = WholeAd();
        ad.Body = body;
        ASSERT_TRUE(ads.Deliver(ad));
        Back();
        const std::string shown = TextOf("QuitPanel", "AdSlot/ad/Container/Desc");
        const size_t cut = shown.find('\n');
        ASSERT_NE(cut, std::string::npos) << shown;
        EXPECT_EQ(shown.find('\n', cut + 1), std::string::npos);
        // Undoes the break to prove no text was lost. In the Latin body the newline takes the
        // place of a space, so the space is put back; the Chinese body has none, so the halves are
        // simply joined.
        const std::string joined = body == latin ? shown.substr(0, cut) + " " + shown.substr(cut + 1)
                                                 : shown.substr(0, cut) + shown.substr(cut + 1);
        EXPECT_EQ(joined, body);
        // UTF-8 continuation bytes have 10 as their top two bits. The character 慢 is E6 85 A2: a
        // line starting at E6 gives C0 and passes, while one starting at 85 gives 80 and fails.
        EXPECT_NE(static_cast<unsigned char>(shown[cut + 1]) & 0xC0, 0x80) << "a whole character starts the line";
        Back();
        Run(0.7);
    }
}

TEST_F(QuitPanelTest, TheAdsPartsOpenItsPageAndTheLogoItsOwn) {
    ASSERT_TRUE(ads.Deliver(WholeAd()));
    OpenAt(MidGame());
    Back();
    Run(0.7);
    TapPart("QuitPanel", "MainImage");
    TapPart("QuitPanel", "BtnCallToAction");
    TapPart("QuitPanel", "AdChoices");
    // Compares the full list of opened links, so an extra or misordered opening fails as well.
    EXPECT_EQ(device.OpenedUrls(), (std::vector<std::string>{"https://example.org/tea", "https://example.org/tea",
                                                             "https://example.org/adchoices"}));
    EXPECT_EQ(QuitShows(), "ad");
}

TEST_F(QuitPanelTest, QuitSavesAtOnceAndEndsTheGameAFifthOfASecondLater) {
    ads.Fail();
    OpenAt(MidGame());
    TapStock();
    Run(0.5);
    Back();
    Run(0.7);
    // Wipes whatever earlier play has saved, so GameData can exist afterwards only if the click on
    // Quit wrote it.
    prefs->DeleteAll();
    Click("QuitPanel", static_cast<int>(QuitPanelButton::Quit));
    EXPECT_TRUE(prefs->Exists("GameData")) << "saved before the wait";
    // The wait is checked from both sides: nothing after 0.15 seconds, and the quit request by
    // 0.25, after the further 0.1 below.
    Run(0.15);
    EXPECT_FALSE(device.QuitRequested());
    Back();
    EXPECT_NE(Quit(), nullptr) << "quitting cannot be called off";
    Run(0.1);
    EXPECT_TRUE(device.QuitRequested());
}

TEST_F(QuitPanelTest, WhereTheGameCannotCloseItselfQuittingLeavesAFarewellScreen) {
    device.CanClose = false;
    ads.Fail();
    OpenAt(MidGame());
    Back();
    Run(0.7);
    Click("QuitPanel", static_cast<int>(QuitPanelButton::Quit));
    // Runs past the fifth of a second that quitting waits, so the farewell screen has had time to
    // replace the dialog.
    Run(0.3);
    EXPECT_FALSE(device.QuitRequested());
    EXPECT_EQ(Quit(), nullptr);
    EXPECT_NE(Dialog("GoodbyePanel"), nullptr);
}

TEST_F(QuitPanelTest, TheNewGameDialogShowsAReadyAdInPortraitOnly) {
    ASSERT_TRUE(ads.Deliver(WholeAd()));
    OpenAt(MidGame());
    TapNode("Bottom/BtnStart");
    Run(0.5);
    EXPECT_TRUE(Shown("NewGamePanel", "ad/Container"));
    EXPECT_EQ(TextOf("NewGamePanel", "ad/Container/Title"), "Lantern Tea");
    EXPECT_EQ(Dialog("NewGamePanel")->GetNode()->Find("PanelTransform")->Position, (Vec3{0, -100, 0}));
    const size_t requests = ads.Units.size();
    Click("NewGamePanel", 0);
    EXPECT_EQ(ads.Units.size(), requests + 1) << "closing the area asks for the next ad";

    // An ad is ready again before the screen turns, so its absence below is down to the landscape
    // layout and not to a missing ad.
    ASSERT_TRUE(ads.Deliver(WholeAd()));
    Resize(1280, 720);
    Run(0.5);
    TapNode("Bottom/BtnStart");
    Run(0.5);
    EXPECT_FALSE(Shown("NewGamePanel", "ad"));
    EXPECT_EQ(Dialog("NewGamePanel")->GetNode()->Find("PanelTransform")->Position, (Vec3{0, 0, 0}));
    Click("NewGamePanel", 0);
    // The total is the same as after the first close, so this second close asked for nothing.
    EXPECT_EQ(ads.Units.size(), requests + 1) << "no ad shown, none replaced";
}

TEST_F(QuitPanelTest, TheServiceMutesItsAdsWithTheSoundOffAndOnlyTheQuitDialogRetriesAFailure) {
    PermanentData::Instance().Sound = false;
    // Initialised again because the fixture's first call ran before the sound was turned off.
    manager->NativeAdInit();
    EXPECT_TRUE(ads.Muted());
    ads.Fail();
    ads.Fail();
    ASSERT_TRUE(manager->errorLoad);
    const size_t requests = ads.Units.size();
    // Both calls report that no ad is loaded. The argument decides whether a failed load is also
    // asked for again, which the request counts around them show.
    EXPECT_FALSE(manager->CheckNativeAdLoaded(false));
    EXPECT_EQ(ads.Units.size(), requests);
    EXPECT_FALSE(manager->CheckNativeAdLoaded(true));
    EXPECT_EQ(ads.Units.size(), requests + 1);
    // A request made while one is in flight drops the older one, whose late answer is ignored.
    const size_t cancelled = ads.Cancelled.size();
    manager->RequestNativeAd();
    EXPECT_EQ(ads.Cancelled.size(), cancelled + 1);
    ASSERT_TRUE(ads.Deliver(WholeAd()));
    EXPECT_TRUE(manager->nativeAdLoaded);
    EXPECT_EQ(ads.Units.back(), GameSettings::Current().NativeUnitId);
}

} // namespace
} // namespace corvella::testing
