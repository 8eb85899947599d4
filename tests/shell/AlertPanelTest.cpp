/*
 * Drives the alert and loading panels through the shell fixture and checks text, back-key entries,
 * closing and reopening. A test asks for the instance first and then shows it, because showing is
 * what adds the back-key entry. Closing empties Existing() at once, while the closed node stays
 * queued until a later frame.
 */
#include "ShellFixture.h"

#include "engine/Node.h"
#include "engine/Text.h"
#include "shell/LoadingPanel.h"

namespace corvella::testing {
namespace {

using Keys = std::vector<std::string>;

class AlertPanelTest : public ShellTest {};

TEST_F(AlertPanelTest, StandardMessagesAndOnlyTheNetErrorRetriesTheTimeWhenClosed) {
    struct Case {
        AlertPanelDesc Desc;
        const char* Name;
        bool RetriesTime;
    };
    const Case cases[] = {
        {AlertPanelDesc::VegasErrorAlert, "VegasErrorAlert", false},
        {AlertPanelDesc::DailyNetError, "DailyNetError", true},
        {AlertPanelDesc::DailyDataError, "DailyDataError", false},
        {AlertPanelDesc::WaitForTimeAlert, "WaitForTimeAlert", false},
    };
    int timeChecks = 0;
    AlertPanel::CheckTime = [&] { ++timeChecks; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Counted from zero for each alert, so the call made by DailyNetError cannot spoil the
        // cases after it.
        timeChecks = 0;
        EXPECT_STREQ(AlertPanelDescName(c.Desc), c.Name);

        AlertPanel* alert = AlertPanel::Instance();
        ASSERT_NE(alert, nullptr);
        alert->Show(c.Desc);
        // No language files: the lookup answers the English fallback.
        EXPECT_EQ(alert->DescText()->Value, AlertPanelDescFallback(c.Desc));
        EXPECT_FALSE(alert->DescText()->Value.empty());
        // Read while the alert is open. The count after the tap must agree with it: one CheckTime
        // call for DailyNetError, none for the other three.
        EXPECT_EQ(alert->WaitForTime(), c.RetriesTime);
        EXPECT_EQ(backKeys->Keys(), (Keys{"AlertPanel"}));

        Frames(30); // the box has popped in
        Tap(*alert->GetNode()->Find("PanelTransform/BtnOk"));
        EXPECT_EQ(AlertPanel::Existing(), nullptr);
        EXPECT_TRUE(backKeys->Keys().empty());
        EXPECT_EQ(timeChecks, c.RetriesTime ? 1 : 0);
    }
    EXPECT_EQ(uiRoot->ChildCount(), 0u);
}

TEST_F(AlertPanelTest, ClosedAlertIsEmptyAndTheNextRequestMakesANewOne) {
    AlertPanel* first = AlertPanel::Instance();
    first->Show("one");
    first->OnClick();
    EXPECT_EQ(AlertPanel::Existing(), nullptr);
    AlertPanel* second = AlertPanel::Instance(); // same frame: the old node is still queued
    ASSERT_NE(second, nullptr);
    // The addresses are sure to differ only because the first panel still exists; freed memory
    // could be handed out again.
    EXPECT_NE(second, first);
    second->Show("two");
    Frames();
    EXPECT_EQ(PanelManager::OpenPanels().size(), 1u);
    EXPECT_EQ(PanelManager::VisibleTexts().front(),
              (std::pair<std::string, std::string>{"AlertPanel/PanelTransform/DescText", "two"}));
}

TEST_F(AlertPanelTest, WithoutAPanelLayerNothingOpens) {
    uiRoot->Destroy();
    Frames();
    EXPECT_EQ(AlertPanel::Instance(), nullptr);
    EXPECT_TRUE(log.Contains("no PanelManager"));
}

TEST_F(AlertPanelTest, LoadingPanelIsSingleAndSwallowsTheBackKey) {
    int tableCalls = 0;
    // Stands for the page underneath. A count above zero would mean that a press got past the
    // loading panel.
    backKeys->Register("NewGamePage", [&] {
        ++tableCalls;
        return false;
    });
    LoadingPanel::CreateLoadingPanel();
    LoadingPanel* loading = LoadingPanel::Instance();
    ASSERT_NE(loading, nullptr);
    // Creating again while one is open must keep the first: same pointer, one child.
    LoadingPanel::CreateLoadingPanel();
    EXPECT_EQ(LoadingPanel::Instance(), loading);
    EXPECT_EQ(uiRoot->ChildCount(), 1u);

    loading->Show();
    Back();
    Back();
    EXPECT_EQ(tableCalls, 0);
    EXPECT_EQ(LoadingPanel::Instance(), loading);

    loading->Hide();
    EXPECT_EQ(LoadingPanel::Instance(), nullptr);
    EXPECT_EQ(backKeys->Keys(), (Keys{"NewGamePage"}));
}

} // namespace
} // namespace corvella::testing
