// The application service's start-up and store detection, and the links and quit the dialogs
// hand to the platform.

#include "base/Log.h"
#include "core/GameHelper.h"
#include "engine/Analytics.h"
#include "engine/Engine.h"
#include "engine/Prefs.h"
#include "engine/ResourceLoader.h"
#include "engine/RunContext.h"
#include "engine/System.h"
#include "persist/PermanentData.h"
#include "persist/Storage.h"
#include "shell/GameDataManager.h"
#include "shell/GameSettings.h"
#include "testing/MemoryPrefs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace corvella {

namespace {

namespace fs = std::filesystem;

// Stands in for the tracking service and keeps event names in the order they were sent, so a test
// can compare the whole list: an extra event fails it just as a missing one does.
class RecordingAnalytics final : public Analytics {
public:
    void Initialize() override { ++Initialized; }
    void DesignEvent(const std::string& name) override { Events.push_back(name); }
    int Initialized = 0;
    std::vector<std::string> Events;
};

// An application service on a headless engine whose assets folder holds only what a test
// puts there.
class ApplicationServiceTest : public ::testing::Test {
protected:
    // The running test's name is part of the folder's name, so two tests don't find each other's
    // files. The store is put into Storage before a test body runs, and Start hands the engine the
    // same one.
    ApplicationServiceTest()
        : assets(fs::temp_directory_path() /
                 ("corvella-billing-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()))),
          prefs(MakeMemoryPrefs()) {
        Log::SetEcho(false);
        fs::create_directories(assets);
        Storage::Current().Store = prefs.get();
    }
    // The engine goes before its assets folder is deleted and while the services it was given
    // pointers to still exist.
    ~ApplicationServiceTest() override {
        engine.reset();
        fs::remove_all(assets);
        Log::SetEcho(true);
    }

    // With no value the file isn't written at all, while an empty string writes an empty file; the
    // two are separate cases. The stream is a temporary, closed at the end of its statement, so
    // the text is on disk before the loader is made. A second call replaces the loader, so the
    // caller drops the old engine first.
    GameDataManager& Start(std::optional<std::string> billingMode) {
        if (billingMode) std::ofstream(assets / "BillingMode.txt") << *billingMode;
        resources.emplace(assets.string());
        Services services;
        services.Store = prefs.get();
        services.Device = &device;
        services.Tracking = &analytics;
        services.Resources = &*resources;
        engine = std::make_unique<Engine>(services);
        manager = engine->Root().AddChild("Services")->AddComponent<GameDataManager>();
        // Set before StartApplication, because the check is expected during the start itself.
        manager->OnceADayCheck = [this] { ++onceADayChecks; };
        manager->StartApplication();
        return *manager;
    }

    RunContext context; // first made, last gone
    fs::path assets;
    std::unique_ptr<Prefs> prefs;
    std::optional<ResourceLoader> resources;
    System device;
    RecordingAnalytics analytics;
    // Declared after the services it points to: members are destroyed in reverse order, so the
    // engine goes first.
    std::unique_ptr<Engine> engine;
    // Not owned: the component lives in the engine's node tree, and the pointer is stale once the
    // engine is reset.
    GameDataManager* manager = nullptr;
    int onceADayChecks = 0;
};

TEST_F(ApplicationServiceTest, StartCountsTheLaunchChecksTheDayAndDetectsTheStore) {
    struct Case {
        std::optional<std::string> BillingMode;
        bool Amazon;
    };
    // An empty file and an absent one must both read as a store other than Amazon's, without
    // failing the start.
    const Case cases[] = {
        {R"({"androidStore":"AmazonAppStore"})", true},
        {R"({"androidStore":"GooglePlay"})", false},
        {"", false},
        {std::nullopt, false},
    };
    for (const Case& c : cases) {
        // The last case writes no file, so it would otherwise read the one left by the case
        // before. The counters and PermanentData are put back too, since each start expects counts
        // of exactly 1.
        fs::remove(assets / "BillingMode.txt");
        engine.reset();
        analytics = {};
        onceADayChecks = 0;
        PermanentData::ResetInstance();
        Start(c.BillingMode);

        SCOPED_TRACE(c.BillingMode.value_or("(no resource)"));
        EXPECT_EQ(GameDataManager::AmazonPlatform(), c.Amazon);
        EXPECT_EQ(PermanentData::Instance().Launch, 1);
        EXPECT_EQ(onceADayChecks, 1);
        EXPECT_EQ(analytics.Initialized, 1);
        EXPECT_EQ(analytics.Events, c.Amazon ? std::vector<std::string>{"AmazonPlatform"} : std::vector<std::string>{});

        GameHelper::RateUs();
        ASSERT_FALSE(device.OpenedUrls().empty());
        // The device outlives the cases and its links pile up, so the last one is the link RateUs
        // has just opened.
        EXPECT_EQ(device.OpenedUrls().back(), c.Amazon
                                                  ? "https://www.amazon.com/gp/mas/dl/android?p=com.corvella.klondike"
                                                  : "market://details?id=com.corvella.klondike");
    }
}

// The values are picked for characters that would break a link. A raw & would end the subject and
// a # would cut off the rest, so they must become %26 and %23; é becomes its two UTF-8 bytes,
// %C3%A9. Dots and hyphens stay as they are.
TEST_F(ApplicationServiceTest, TheFeedbackMailNamesProductVersionAndDeviceInOneEncodedSubject) {
    device.AppVersion = "1.2";
    device.OperatingSystem = "Android OS 14 / API-34";
    device.Device = DeviceType::Handheld;
    device.DeviceModel = "Pixel 8 & Co #2 é?";
    Start(std::nullopt);

    GameHelper::SendEmail();
    ASSERT_EQ(device.OpenedUrls().size(), 1u);
    // " Corvella 1.2 - " then the system, the device type and the model run together.
    EXPECT_EQ(device.OpenedUrls()[0],
              "mailto:support@corvella.app?subject=%20Corvella%201.2%20-%20Android%20OS%2014%20%2F%20API-34"
              "HandheldPixel%208%20%26%20Co%20%232%20%C3%A9%3F&body=");
}

TEST_F(ApplicationServiceTest, TheNativeQuitRunsOnlyOnAndroidWithThePlugIn) {
    int nativeQuits = 0;
    device.NativeQuit = [&] { ++nativeQuits; };
    Start(std::nullopt);

    GameHelper::QuitGame();
    EXPECT_FALSE(GameHelper::initContext());
    EXPECT_EQ(nativeQuits, 0);

    // Changed after the start, so initContext must look at the device on each call and not keep an
    // answer from start-up.
    device.IsAndroid = true;
    EXPECT_TRUE(GameHelper::initContext());
    GameHelper::QuitGame();
    EXPECT_EQ(nativeQuits, 1);

    device.NativeQuit = nullptr;
    EXPECT_FALSE(GameHelper::initContext());
}

TEST(GameSettingsTest, TheApplicationIdentifierIsASettingAndOnlyADottedName) {
    struct Case {
        const char* Text;
        const char* Expected;
    };
    // Only the first text is a valid name, with a digit and an underscore inside a part. The
    // others have a foreign character, an empty part, a part beginning with a digit, and no text;
    // each leaves the default in place.
    const Case cases[] = {
        {R"({"AppIdentifier":"org.example.cards_2"})", "org.example.cards_2"},
        {R"({"AppIdentifier":"com.x&id=evil"})", "com.corvella.klondike"},
        {R"({"AppIdentifier":"com..x"})", "com.corvella.klondike"},
        {R"({"AppIdentifier":"1com.x"})", "com.corvella.klondike"},
        {R"({"AppIdentifier":""})", "com.corvella.klondike"},
    };
    for (const Case& c : cases) {
        GameSettings settings;
        SettingsResult result = ApplySettingsText(c.Text, settings);
        EXPECT_EQ(settings.AppIdentifier, c.Expected) << c.Text;
        // A refused identifier must leave a warning, and an accepted one must leave none.
        EXPECT_EQ(result.Warnings.empty(), settings.AppIdentifier != "com.corvella.klondike") << c.Text;
    }
}

} // namespace

} // namespace corvella
