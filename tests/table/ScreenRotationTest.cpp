/*
 * Tests how the stored orientation setting, the screen's size and the screen's rotation
 * permissions together decide which table orientation is announced. A fake phone turns as soon as
 * it is asked to, so a request can come back as a size change before the call that made it has
 * returned. Announcements are recorded twice, from the watcher's own event and from the
 * ScreenRotateChange relay the panels use. Most of the state is static and size changes are
 * examined only while CheckRotate is on, so the tests set the setting, the size and that flag in a
 * deliberate order.
 */
#include "TableFixture.h"

#include <array>

namespace corvella::testing {
namespace {

// The watcher on a service node, over a screen that turns when asked, as a phone does.
class ScreenRotationTest : public CardViewTest {
protected:
    ScreenRotationTest() {
        screen.OnOrientationRequest = [this](ScreenOrientation orientation) {
            requests.push_back(orientation);
            const bool wide = screen.Width() > screen.Height();
            const bool wantWide =
                orientation == ScreenOrientation::LandscapeLeft || orientation == ScreenOrientation::LandscapeRight;
            const bool wantTall =
                orientation == ScreenOrientation::Portrait || orientation == ScreenOrientation::PortraitUpsideDown;
            // Swaps width and height only when the request disagrees with the present shape:
            // Portrait on 1280 x 720 gives 720 x 1280. AutoRotation is neither wide nor tall, so
            // it is recorded but turns nothing.
            if ((wantWide && !wide) || (wantTall && wide)) screen.SetSize(screen.Height(), screen.Width());
        };
        watcher = engine.Root().AddChild("Services")->AddComponent<ScreenRotation>();
        // This frame passes before the listeners are added, so nothing raised during it gets into
        // the records.
        engine.Frame(0.01);
        ScreenRotation::OnScreenRotateChange.AddListener([this] { raised.push_back(ScreenRotation::Orientation); });
        ScreenRotateChange::Subscribe([this] { panelsHeard.push_back(ScreenRotateChange::Orientation()); });
    }

    // Only stores the setting; it takes effect when a later call or size change reads it.
    void Setting(OrientationSetting orientation) { PermanentData::Instance().Orientation = orientation; }
    // Same order as All, Portraits and Landscapes below: the two portraits, then the two
    // landscapes.
    std::array<bool, 4> Allowed() const {
        return {screen.AutoRotationAllowed(ScreenOrientation::Portrait),
                screen.AutoRotationAllowed(ScreenOrientation::PortraitUpsideDown),
                screen.AutoRotationAllowed(ScreenOrientation::LandscapeLeft),
                screen.AutoRotationAllowed(ScreenOrientation::LandscapeRight)};
    }

    ScreenRotation* watcher = nullptr;
    std::vector<ScreenOrientation> requests;
    std::vector<TableOrientation> raised;
    std::vector<TableOrientation> panelsHeard;
};

// The table orientations the watcher sets.
constexpr TableOrientation Portrait = TableOrientation::Portrait;
constexpr TableOrientation Landscape = TableOrientation::LandscapeLeft;

constexpr std::array<bool, 4> All = {true, true, true, true};
constexpr std::array<bool, 4> Portraits = {true, true, false, false};
constexpr std::array<bool, 4> Landscapes = {false, false, true, true};

TEST_F(ScreenRotationTest, ApplyingTheSettingSetsPermissionsAndAnnounces) {
    struct Case {
        OrientationSetting Setting;
        bool StartWide;
        std::vector<ScreenOrientation> Requests;
        std::array<bool, 4> Allowed;
        std::vector<TableOrientation> Raised;
        bool EndWide;
    };
    // Second row traced: the screen starts at 1280 x 720, one Portrait request swaps it to 720 x
    // 1280, and Portrait is announced once. The third row is already tall, so no request is made,
    // yet the announcement still comes.
    const Case cases[] = {
        {OrientationSetting::Automatic, true, {ScreenOrientation::AutoRotation}, All, {}, true},
        {OrientationSetting::Portrait, true, {ScreenOrientation::Portrait}, Portraits, {Portrait}, false},
        {OrientationSetting::Portrait, false, {}, Portraits, {Portrait}, false},
        {OrientationSetting::Landscape, false, {ScreenOrientation::LandscapeLeft}, Landscapes, {Landscape}, true},
        {OrientationSetting::Landscape, true, {}, Landscapes, {Landscape}, true},
    };
    for (const Case& c : cases) {
        // The last digit of the trace number gives the starting shape: 1 for wide, 0 for tall.
        SCOPED_TRACE(StoredNumber(c.Setting) * 10 + c.StartWide);
        // CheckRotate is still on from the case before, so this resize may itself announce.
        // Orientation is therefore reset and the records cleared after it, not before.
        screen.SetSize(c.StartWide ? 1280 : 720, c.StartWide ? 720 : 1280);
        // With every permission off, a match in Allowed() must come from this case and not from
        // the previous one.
        screen.SetAutoRotation(false, false, false, false);
        ScreenRotation::Orientation = TableOrientation::None;
        ScreenRotation::CheckRotate = true; // the size change of the turn must not announce twice
        requests.clear();
        raised.clear();
        panelsHeard.clear();
        Setting(c.Setting);

        ScreenRotation::InitScreenSetting();
        EXPECT_EQ(requests, c.Requests);
        EXPECT_EQ(Allowed(), c.Allowed);
        EXPECT_EQ(raised, c.Raised);
        EXPECT_EQ(panelsHeard, c.Raised);
        EXPECT_EQ(screen.Width() > screen.Height(), c.EndWide);
    }
}

TEST_F(ScreenRotationTest, SizeChangesAnnounceOnlyNewTableOrientations) {
    Setting(OrientationSetting::Automatic);
    screen.SetSize(1280, 720); // before CheckRotate: not examined
    EXPECT_TRUE(raised.empty());
    EXPECT_EQ(ScreenRotation::Orientation, TableOrientation::None);

    ScreenRotation::CheckRotate = true;
    screen.SetSize(720, 1280);
    screen.SetSize(1280, 720);
    screen.SetSize(1300, 700); // same family: nothing
    EXPECT_EQ(raised, (std::vector<TableOrientation>{Portrait, Landscape}));
    EXPECT_EQ(watcher->CurrentOrientation(), Landscape);
    EXPECT_EQ(ScreenRotateChange::Orientation(), Landscape);

    // A fixed setting keeps its table orientation whatever the screen does.
    Setting(OrientationSetting::Portrait);
    // Landscape was announced last, so these two changes add Portrait just once. If the wide size
    // counted, another Landscape would follow.
    screen.SetSize(720, 1280);
    screen.SetSize(1280, 720);
    EXPECT_EQ(raised, (std::vector<TableOrientation>{Portrait, Landscape, Portrait}));
}

TEST_F(ScreenRotationTest, DealLockAndUnlock) {
    // The shape at the moment of locking decides which pair of permissions remains.
    screen.SetSize(1280, 720);
    Setting(OrientationSetting::Automatic);
    ScreenRotation::ScreenAutoRotateSetting(false);
    EXPECT_EQ(Allowed(), Landscapes);
    // The lock narrows the permissions and leaves the request automatic, so no fixed orientation
    // is asked for.
    EXPECT_EQ(screen.RequestedOrientation(), ScreenOrientation::AutoRotation);
    ScreenRotation::ScreenAutoRotateSetting(true);
    EXPECT_EQ(Allowed(), All);

    // Only the automatic setting is touched.
    Setting(OrientationSetting::Portrait);
    // Set by hand to differ from All, which the unlock would grant under the automatic setting.
    screen.SetAutoRotation(true, true, false, false);
    ScreenRotation::ScreenAutoRotateSetting(true);
    EXPECT_EQ(Allowed(), Portraits);

    Setting(OrientationSetting::Landscape);
    requests.clear();
    ScreenRotation::InitAutoRotate();
    EXPECT_EQ(Allowed(), Landscapes);
    // Unlike InitScreenSetting, this asks for AutoRotation even under a fixed setting and leaves
    // the permissions to limit the turn.
    EXPECT_EQ(requests, (std::vector<ScreenOrientation>{ScreenOrientation::AutoRotation}));

    // 7 is none of the settings used here; the permissions must stay as InitAutoRotate left them.
    ScreenRotation::SetRotateStatus(OrientationSetting{7});
    EXPECT_EQ(Allowed(), Landscapes);
}

TEST_F(ScreenRotationTest, StopsListeningWhenDestroyed) {
    // Switched on so that a size change would be examined if the watcher were still listening.
    ScreenRotation::CheckRotate = true;
    watcher->GetNode()->Destroy();
    engine.Frame(0.01);
    EXPECT_EQ(ScreenRotation::Instance(), nullptr);
    screen.SetSize(1280, 720);
    EXPECT_TRUE(raised.empty());
    ScreenRotation::InitScreenSetting(); // no watcher: nothing to reach, nothing breaks
}

} // namespace
} // namespace corvella::testing
