// The rating dialog: rating marks the settings record and stores it before the store page is
// asked for, so a page that fails to open never brings the dialog back; feedback opens the
// mail; later and the back key only close. Every way out plays the button sound.

#include "DialogFixture.h"

#include "dialogs/RateUsPanel.h"
#include "engine/Prefs.h"
#include "engine/System.h"
#include "persist/SaveDataHelper.h"

#include <map>
#include <set>

namespace corvella::testing {
namespace {

// A store in memory that knows which keys were written and not yet flushed.
class FlushTrackingPrefs final : public Prefs {
public:
    bool Exists(const std::string& key) const override { return values.count(key) > 0; }
    std::optional<std::string> Read(const std::string& key) const override {
        auto found = values.find(key);
        return found == values.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
    void Write(const std::string& key, const std::string& value) override {
        values[key] = value;
        Unflushed.insert(key);
    }
    void Delete(const std::string& key) override {
        values.erase(key);
        Unflushed.insert(key);
    }
    void DeleteAll() override {
        for (const auto& [key, value] : values) Unflushed.insert(key);
        values.clear();
    }
    bool Flush() override {
        Unflushed.clear();
        return true;
    }

    std::set<std::string> Unflushed;

private:
    std::map<std::string, std::string> values;
};

Position InProgress() {
    Position p;
    p.Stock = "5S 9H";
    p.Columns = {"#KC 5D", "7C", "", "", "", "", ""};
    return p;
}

class RateUsPanelTest : public DialogTest {
protected:
    RateUsPanelTest() {
        Storage::Current().Store = &store;
        services.Store = &store;
        services.Device = &device;
        StartEngine();
    }

    // What the store held for the rating at the moment a link was handed to the platform.
    struct Opened {
        std::string Url;
        bool StoredAsRated = false;
        bool Flushed = false;
    };
    bool StoredAsRated() const {
        std::optional<PermanentData> stored = SaveDataHelper::Get<PermanentData>(PermanentData::StoreKey);
        return stored && stored->RateUs;
    }

    FlushTrackingPrefs store;
    System device;
};

TEST_F(RateUsPanelTest, RatingIsStoredBeforeTheStorePageOpensSoAFailedPageNeverBringsTheDialogBack) {
    std::vector<Opened> opened;
    device.UrlOpener = [&](const std::string& url) {
        opened.push_back({url, StoredAsRated(), store.Unflushed.count(PermanentData::StoreKey) == 0});
        return false; // the store page does not open
    };
    PermanentData::Instance().Launch = 3; // every third launch offers the rating
    OpenAt(InProgress());
    ASSERT_NE(Dialog("RateUsPanel"), nullptr);
    EXPECT_EQ(BackKeys().back(), "RateUsPanel");

    audio.Played.clear();
    Click("RateUsPanel", static_cast<int>(RateUsPanelButton::Rate));
    EXPECT_TRUE(Played("button"));
    EXPECT_EQ(Dialog("RateUsPanel"), nullptr);
    EXPECT_EQ(BackKeys(), std::vector<std::string>{"NewGamePage"});
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].Url, GameHelper::StorePageLink(false));
    EXPECT_TRUE(opened[0].StoredAsRated) << "the record was stored before the page was asked for";
    EXPECT_TRUE(opened[0].Flushed) << "and flushed";

    // The next launch that would offer it, from the stored record: nothing opens.
    scene->Destroy();
    Frame();
    PermanentData::ResetInstance();
    EXPECT_TRUE(PermanentData::Instance().RateUs);
    PermanentData::Instance().Launch = 6;
    Open();
    EXPECT_EQ(Dialog("RateUsPanel"), nullptr);
}

TEST_F(RateUsPanelTest, FeedbackOpensTheMailAndLaterAndTheBackKeyOnlyClose) {
    struct Case {
        const char* Name;
        int Index; // -1: the back key
        const char* LinkStart;
    } cases[] = {
        {"feedback", static_cast<int>(RateUsPanelButton::Feedback), "mailto:"},
        {"later", static_cast<int>(RateUsPanelButton::Later), nullptr},
        {"back key", -1, nullptr},
    };
    OpenAt(InProgress());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        device.UrlOpener = [](const std::string&) { return true; };
        const size_t linksBefore = device.OpenedUrls().size();
        PanelManager::Instance()->Open("RateUsPanel");
        Frame();
        // Shown at once as the template lays it out: no pop-in, no fade.
        const Node& root = *Dialog("RateUsPanel")->GetNode();
        EXPECT_EQ(root.Find("PanelTransform")->Scale, (Vec3{1, 1, 1}));
        EXPECT_NEAR(root.Find("MaskImage")->GetComponent<Image>()->Tint.a, 180.0f / 255, 1e-3);
        EXPECT_EQ(BackKeys().back(), "RateUsPanel");

        audio.Played.clear();
        if (c.Index < 0) Back();
        else Click("RateUsPanel", c.Index);
        EXPECT_TRUE(Played("button"));
        EXPECT_EQ(Dialog("RateUsPanel"), nullptr);
        EXPECT_EQ(BackKeys(), std::vector<std::string>{"NewGamePage"});
        const std::vector<std::string>& links = device.OpenedUrls();
        ASSERT_EQ(links.size(), linksBefore + (c.LinkStart ? 1 : 0));
        if (c.LinkStart) {
            EXPECT_EQ(links.back().rfind(c.LinkStart, 0), 0u) << links.back();
        }
        EXPECT_FALSE(PermanentData::Instance().RateUs);
        EXPECT_FALSE(StoredAsRated());
    }
}

} // namespace
} // namespace corvella::testing
