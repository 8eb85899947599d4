/*
 * Follows a panel's life on a small dialog: opened through the manager, shown on its first frame,
 * clicked by button index and closed. Showing adds a back-key entry and a rotation subscription,
 * and both must go whether the panel is hidden or destroyed with its parent.
 */
#include "ShellFixture.h"

#include "engine/Canvas.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "shell/BasePanel.h"
#include "shell/LoadingPanel.h"

#include <algorithm>

namespace corvella::testing {
namespace {

using Keys = std::vector<std::string>;

// A dialog of the common shape, on a fixture template with buttons bound to 0, 1 and 2.
class ProbePanel final : public BasePanel {
public:
    // Indexes in the order received. A back press appears as 0, since it goes through OnClick too.
    std::vector<int> Clicks;

    void Show() override { RegisterShown(); }
    void Hide() override { DestroyAndUnregister(); }
    using BasePanel::OnClick;
    // Index 0 closes the panel, the others leave it open. The click is recorded before Hide starts
    // to take the panel down.
    void OnClick(int index) override {
        BasePanel::OnClick(index);
        Clicks.push_back(index);
        if (index == 0) Hide();
    }
    // Takes the path of button 0 and answers false, so the press stops here.
    bool OnBackKeyPressed() override {
        OnClick(0);
        return false;
    }
    using BasePanel::StartRoutine;
};

class PanelTest : public ShellTest {
protected:
    // Assets come from the fixture folder, which holds the probe's template. The class must be
    // registered under its name before Open can make one.
    PanelTest() : ShellTest(CORVELLA_TEST_FIXTURES) { PanelManager::Register<ProbePanel>("ProbePanel"); }

    ProbePanel* OpenProbe() {
        auto* probe = panels->Open<ProbePanel>("ProbePanel");
        Frames(); // the panel shows itself on its first frame
        return probe;
    }
};

TEST_F(PanelTest, ClickByIndexReachesOnClickWithTheButtonSound) {
    ProbePanel* probe = OpenProbe();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->GetNode()->Name(), "ProbePanel");

    // Tapped out of order, so that 2, 1 shows each button passing its own index and not a running
    // count.
    Tap(*probe->GetNode()->Find("PanelTransform/BtnTwo"));
    Tap(*probe->GetNode()->Find("PanelTransform/BtnOne"));
    EXPECT_EQ(probe->Clicks, (std::vector<int>{2, 1}));
    EXPECT_EQ(audio.Played, (Keys{"Sound/button", "Sound/button"}));
}

TEST_F(PanelTest, ShowingRegistersBothHooksAndHidingRemovesThem) {
    ProbePanel* probe = panels->Open<ProbePanel>("ProbePanel");
    ASSERT_NE(probe, nullptr);
    EXPECT_TRUE(backKeys->Keys().empty()); // not shown before its first frame
    EXPECT_EQ(ScreenRotateChange::SubscriberCount(), 0u);

    Frames();
    EXPECT_EQ(backKeys->Keys(), (Keys{"ProbePanel"}));
    EXPECT_EQ(ScreenRotateChange::SubscriberCount(), 1u);

    ScreenRotateChange::Raise(TableOrientation::LandscapeLeft);
    Vec2 landscape = engine.GetCanvas().ReferenceResolution();
    EXPECT_EQ(landscape.x, Canvas::LandscapeReference.x);
    EXPECT_EQ(landscape.y, Canvas::LandscapeReference.y);

    probe->Hide();
    EXPECT_TRUE(backKeys->Keys().empty());
    EXPECT_EQ(ScreenRotateChange::SubscriberCount(), 0u);
    ScreenRotateChange::Raise(TableOrientation::Portrait); // nobody listens any more
    // The portrait event found no subscriber, so the canvas keeps its landscape size.
    EXPECT_EQ(engine.GetCanvas().ReferenceResolution().x, Canvas::LandscapeReference.x);
    Frames();
    EXPECT_EQ(uiRoot->ChildCount(), 0u);
    EXPECT_TRUE(PanelManager::OpenPanels().empty());
}

TEST_F(PanelTest, PanelDestroyedWithItsParentDropsItsEntryAndSubscription) {
    OpenProbe();
    // The test does not call Hide, so the clean-up has to follow from the destruction itself.
    uiRoot->Destroy();
    EXPECT_TRUE(backKeys->Keys().empty());
    Frames();
    EXPECT_EQ(ScreenRotateChange::SubscriberCount(), 0u);
    EXPECT_TRUE(backKeys->BackKeyStack().empty());
    Back(); // nothing left to call
}

TEST_F(PanelTest, RoutinesOfAPanelEndWhenItCloses) {
    ProbePanel* probe = OpenProbe();
    int ticks = 0;
    // Asks for another frame each time and so never ends by itself; only closing the panel can
    // stop it.
    probe->StartRoutine([&] {
        ++ticks;
        return Wait::NextFrame();
    });
    Frames(3);
    EXPECT_EQ(ticks, 3);

    Back(); // closes the probe like its close button
    // Read after the press and not assumed to be 3, since the press may take a frame in which the
    // routine still ticks.
    int atClose = ticks;
    Frames(5);
    EXPECT_EQ(ticks, atClose);
    EXPECT_EQ(engine.GetRoutines().Count(), 0u);
}

TEST_F(PanelTest, UnknownDialogOpensNothingAndSaysWhy) {
    EXPECT_EQ(panels->Open("SettingPanel"), nullptr);
    EXPECT_EQ(uiRoot->ChildCount(), 0u);
    EXPECT_TRUE(log.Contains("\"SettingPanel\" cannot open: no dialog class is registered"));
    EXPECT_TRUE(PanelManager::OpenPanels().empty());
    EXPECT_TRUE(backKeys->Keys().empty());
}

TEST_F(PanelTest, VisibleTextsAreListedByPathFromThePanelName) {
    ProbePanel* probe = OpenProbe();
    std::vector<std::pair<std::string, std::string>> texts = PanelManager::VisibleTexts();
    EXPECT_EQ(texts, (std::vector<std::pair<std::string, std::string>>{{"ProbePanel/PanelTransform/Title", "Probe"}}));
    probe->Hide();
    // Empty straight after Hide, with no frame run in between.
    EXPECT_TRUE(PanelManager::VisibleTexts().empty());
}

} // namespace
} // namespace corvella::testing
