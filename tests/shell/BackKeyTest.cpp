/*
 * Exercises the back-key stack. A press walks from the entry pushed last down to the first, and a
 * handler answers false to stop the walk or true to pass the press on. The table's entry is
 * registered before any panel, so it lies at the bottom and its counter tells whether a press got
 * through everything above it.
 */
#include "ShellFixture.h"

#include "engine/Node.h"
#include "engine/Text.h"
#include "shell/LoadingPanel.h"

namespace corvella::testing {
namespace {

using Keys = std::vector<std::string>;

class BackKeyTest : public ShellTest {
protected:
    BackKeyTest() {
        backKeys->Register("NewGamePage", [this] {
            ++tableCalls;
            return false;
        });
    }
    int tableCalls = 0;
};

TEST_F(BackKeyTest, TopPanelTakesTheKeyThenTheOneBelowThenTheTable) {
    AlertPanel::Instance()->Show("first");
    LoadingPanel::CreateLoadingPanel();
    LoadingPanel::Instance()->Show();
    EXPECT_EQ(backKeys->Keys(), (Keys{"NewGamePage", "AlertPanel", "LoadingPanel"}));

    Back(); // the loading panel swallows it
    EXPECT_EQ(backKeys->Keys(), (Keys{"NewGamePage", "AlertPanel", "LoadingPanel"}));
    EXPECT_NE(AlertPanel::Existing(), nullptr);

    LoadingPanel::Instance()->Hide();
    Back(); // now the alert closes, and only the alert
    EXPECT_EQ(AlertPanel::Existing(), nullptr);
    EXPECT_EQ(backKeys->Keys(), (Keys{"NewGamePage"}));
    EXPECT_EQ(tableCalls, 0);

    Back();
    EXPECT_EQ(tableCalls, 1);
    EXPECT_EQ(uiRoot->ChildCount(), 0u);
}

TEST_F(BackKeyTest, TruePassesTheKeyDownUntilAnEntryStopsIt) {
    std::vector<std::string> calls;
    backKeys->Register("Middle", [&] {
        calls.push_back("Middle");
        return false;
    });
    backKeys->Register("Top", [&] {
        calls.push_back("Top");
        // Pushed during the walk: not called by this press.
        backKeys->Register("Late", [&] {
            calls.push_back("Late");
            return false;
        });
        // True hands the press to Middle, whose false ends it before the table, so tableCalls
        // stays 0.
        return true;
    });
    Back();
    EXPECT_EQ(calls, (std::vector<std::string>{"Top", "Middle"}));
    EXPECT_EQ(tableCalls, 0);

    Frames(); // no back key this frame: nobody is called
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(BackKeyTest, UnRegisterTakesTheTopMostMatchAndIgnoresUnknownKeys) {
    backKeys->Register("A", [] { return false; });
    backKeys->Register("B", [] { return false; });
    backKeys->Register("A", [] { return false; });
    // A repeated key is logged but still pushed, so A is now on the stack twice.
    EXPECT_TRUE(log.Contains("exist key: A"));

    backKeys->UnRegister("Missing");
    backKeys->UnRegister("");
    EXPECT_EQ(backKeys->Keys(), (Keys{"NewGamePage", "A", "B", "A"}));
    // The search starts at the top: of A, B, A the last one goes. Taking the lowest match would
    // leave B, A.
    backKeys->UnRegister("A");
    EXPECT_EQ(backKeys->Keys(), (Keys{"NewGamePage", "A", "B"}));
}

TEST_F(BackKeyTest, AlertShownTwiceLeavesNoEntryThatReachesTheClosedPanel) {
    AlertPanel* alert = AlertPanel::Instance();
    alert->Show("first");
    ASSERT_EQ(AlertPanel::Instance(), alert);
    alert->Show("second");
    EXPECT_TRUE(log.Contains("exist key: AlertPanel"));
    EXPECT_EQ(alert->DescText()->Value, "second");
    // Each Show pushes an entry of its own, so one panel now has two.
    EXPECT_EQ(backKeys->Keys(), (Keys{"NewGamePage", "AlertPanel", "AlertPanel"}));

    // One press has to clear both entries, or a later press would run the handler of a closed
    // panel.
    Back();
    EXPECT_EQ(AlertPanel::Existing(), nullptr);
    EXPECT_EQ(backKeys->Keys(), (Keys{"NewGamePage"}));
    // A second handler call within the same press would have played the sound twice.
    EXPECT_EQ(audio.Played, (std::vector<std::string>{"Sound/button"}));

    Back(); // the stale entry is gone: the table gets it
    EXPECT_EQ(tableCalls, 1);
    EXPECT_EQ(audio.Played.size(), 1u);
}

} // namespace
} // namespace corvella::testing
