// The goodbye screen after a quit in the browser: a tap anywhere on it or the back key deals
// a new random game, as the new-game dialog's random deal does, and leaves the screen.

#include "DialogFixture.h"

#include "dialogs/GoodbyePanel.h"

namespace corvella::testing {
namespace {

using GoodbyePanelTest = DialogTest;

TEST_F(GoodbyePanelTest, ATapAnywhereOrTheBackKeyDealsANewRandomGameAndLeaves) {
    enum class Leave { TapMiddle, TapCorner, BackKey };
    const struct {
        const char* Name;
        Leave How;
    } cases[] = {{"tap in the middle", Leave::TapMiddle},
                 {"tap in a corner", Leave::TapCorner},
                 {"back key", Leave::BackKey}};
    Game().CardRecordList = FixedDeal();
    OpenWithDeal(FixedDeal());
    Run(1.5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // A winnable deal of a daily challenge was left on the table.
        Game().WinDeal = true;
        Game().DailyGame = true;
        const std::vector<CardRecord> left = Game().CardRecordList;
        const int32_t played = StatisticsData::Instance().OneCardPlayCounts;
        ASSERT_NE(PanelManager::Instance()->Open("GoodbyePanel"), nullptr);
        Frame();
        EXPECT_EQ(BackKeys().back(), "GoodbyePanel");

        audio.Played.clear();
        switch (c.How) {
        case Leave::TapMiddle: Click("GoodbyePanel", static_cast<int>(GoodbyePanelButton::NewGame)); break;
        case Leave::TapCorner: TapAt({4, 4}); break;
        case Leave::BackKey: Back(); break;
        }
        EXPECT_TRUE(Played("button"));
        EXPECT_EQ(Dialog("GoodbyePanel"), nullptr);
        EXPECT_EQ(BackKeys(), std::vector<std::string>{"NewGamePage"});
        Run(1.5);
        EXPECT_EQ(Game().GameStatus, GameStatus::Playing);
        EXPECT_FALSE(Game().WinDeal);
        EXPECT_FALSE(Game().DailyGame);
        EXPECT_NE(Game().CardRecordList, left) << "a fresh shuffle";
        EXPECT_EQ(StatisticsData::Instance().OneCardPlayCounts, played + 1);
    }
}

} // namespace
} // namespace corvella::testing
