#include "TableFixture.h"

#include "shell/AlertPanel.h"
#include "table/ScaleEffect.h"

namespace corvella::testing {
namespace {

using StartupTableTest = TableTest;

TEST_F(StartupTableTest, WithNeitherAResumeNorAFirstGameTheTableWaits) {
    PermanentData::Instance().FirstPlayGame = true;
    Open();
    EXPECT_EQ(Game().GameStatus, GameStatus::Clear);
    EXPECT_TRUE(table->WashedCardsList.empty());
    EXPECT_TRUE(table->newGameScaleEffect->IsEnable);
    EXPECT_FALSE(table->BtnUndo->Interactable);
    EXPECT_EQ(table->ScoreText->Value, "0");
    EXPECT_EQ(table->TimeText->Value, "00:00:00");
    ASSERT_NE(BackKeyManager::Instance(), nullptr);
    EXPECT_EQ(BackKeyManager::Instance()->Keys(), std::vector<std::string>{"NewGamePage"});
    table->StartGame();
    EXPECT_FALSE(table->newGameScaleEffect->IsEnable);
    EXPECT_EQ(table->newGameTransform->Scale, (Vec3{1, 1, 1}));
}

TEST_F(StartupTableTest, TheOrientationRoutineWaitsLongerOnTheFirstLaunch) {
    for (bool first : {true, false}) {
        ForgetTableOrientation();
        GameData::ResetInstance();
        PermanentData::Instance().FirstPlayGame = !first;
        scene = resources.Instantiate("GamePlay", engine->Root());
        table = OpenTable(*scene);
        const double delay = first ? 1.2 : 0.1;
        Run(delay - 0.05);
        EXPECT_FALSE(ScreenRotation::CheckRotate) << first;
        Run(0.1);
        EXPECT_TRUE(ScreenRotation::CheckRotate) << first;
        scene->Destroy();
        Frame();
    }
}

TEST_F(StartupTableTest, GreetingsByLaunchCount) {
    struct Case {
        int Launch;
        bool RateUs;
        bool RatePanel;
        bool Promotion;
    } cases[] = {
        {3, false, true, false},  {6, true, false, false}, {5, false, false, true},
        {15, false, true, false}, {15, true, false, true}, {7, false, false, false},
    };
    for (const Case& c : cases) {
        int promotions = 0;
        GamePlay::OpenRecommendAd = [&] { ++promotions; };
        PermanentData::Instance().FirstPlayGame = true;
        PermanentData::Instance().Launch = c.Launch;
        PermanentData::Instance().RateUs = c.RateUs;
        LogCapture log;
        Open();
        EXPECT_EQ(log.Contains("\"RateUsPanel\""), c.RatePanel) << c.Launch;
        EXPECT_EQ(promotions, c.Promotion ? 1 : 0) << c.Launch;
        scene->Destroy();
        Frame();
    }
    GamePlay::OpenRecommendAd = nullptr;
}

TEST_F(StartupTableTest, TheBackKeyOnTheTableAsksToQuit) {
    PermanentData::Instance().FirstPlayGame = true;
    Open();
    LogCapture log;
    engine->Input().QueueBack();
    Frame();
    EXPECT_TRUE(Played("button"));
    EXPECT_TRUE(log.Contains("\"QuitPanel\""));
}

TEST_F(StartupTableTest, TheDailyButtonWaitsForTheTrustedTime) {
    PermanentData::Instance().FirstPlayGame = true;
    Open();
    TapNode("Bottom/BtnDaily");
    EXPECT_NE(AlertPanel::Existing(), nullptr);
    EXPECT_FALSE(Played("button"));
    AlertPanel::Existing()->Hide();
    Frame();

    GamePlay::TimeSyncSuccess = [] { return true; };
    LogCapture log;
    TapNode("Bottom/BtnDaily");
    EXPECT_TRUE(Played("button"));
    EXPECT_TRUE(log.Contains("\"DailyChallengePanel\""));
    GamePlay::TimeSyncSuccess = nullptr;
}

TEST_F(StartupTableTest, BottomButtonsOpenTheirDialogsByName) {
    PermanentData::Instance().FirstPlayGame = true;
    Open();
    struct Case {
        const char* Button;
        const char* Panel;
    } cases[] = {{"Bottom/BtnStart", "NewGamePanel"},
                 {"Bottom/BtnSetting", "SettingPanel"},
                 {"Bottom/BtnStatic", "StatisticsPanel"}};
    for (const Case& c : cases) {
        LogCapture log;
        TapNode(c.Button);
        EXPECT_TRUE(log.Contains(std::string("\"") + c.Panel + "\"")) << c.Button;
    }
}

} // namespace
} // namespace corvella::testing
