/*
 * Opens the table on differently prepared settings and stored games and checks what start-up makes
 * of them: a waiting table, a greeting, a dialog behind a button or key, or a fresh deal. Settings
 * go in before the scene is built; Open then runs half a second of frames, so the start-up
 * routines have had their turn when it returns. Setting FirstPlayGame to true keeps a first game
 * from being dealt. Dialogs are recognised by their quoted names in the captured log. Loops that
 * open the table again first destroy the scene and run a frame.
 */
#include "TableFixture.h"

#include "core/rules/TablePiles.h"
#include "shell/AlertPanel.h"
#include "table/ScaleEffect.h"

#include <functional>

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
    // Starting a game has to end the hint on the new-game button. The scale is checked as well,
    // because an effect stopped midway could leave the button at a size other than 1.
    table->StartGame();
    EXPECT_FALSE(table->newGameScaleEffect->IsEnable);
    EXPECT_EQ(table->newGameTransform->Scale, (Vec3{1, 1, 1}));
}

TEST_F(StartupTableTest, TheOrientationRoutineWaitsLongerOnTheFirstLaunch) {
    for (bool first : {true, false}) {
        ForgetTableOrientation();
        GameData::ResetInstance();
        PermanentData::Instance().FirstPlayGame = !first;
        // The scene is built by hand because the half second of frames in Open would already run
        // past the 0.1 second delay.
        scene = resources.Instantiate("GamePlay", engine->Root());
        table = OpenTable(*scene);
        const double delay = first ? 1.2 : 0.1;
        // The two samples lie 0.05 seconds either side of the delay: at about 1.15 and 1.25
        // seconds on a first launch, otherwise at about 0.05 and 0.15.
        Run(delay - 0.05);
        EXPECT_FALSE(ScreenRotation::CheckRotate) << first;
        Run(0.1);
        EXPECT_TRUE(ScreenRotation::CheckRotate) << first;
        scene->Destroy();
        Frame();
    }
}

// In these cases the rating panel goes with multiples of 3 while RateUs is false, and the
// promotion with multiples of 5. Launch 15 is both: the panel takes precedence, and the promotion
// appears only when RateUs is true.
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
    // The hook refers to a counter local to the loop body, so it must not stay set after the loop.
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
    // Recorded sounds accumulate through the test, so the refused tap has to be checked for
    // silence before the accepted one plays the clip.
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

TEST_F(StartupTableTest, AStoredGameThatCannotBeResumedGivesAFreshDealInTheSettingsTerms) {
    struct Case {
        const char* Name;
        std::function<void(GameData&)> Damage;
    };
    const Case cases[] = {
        {"52 kings of spades",
         [](GameData& g) {
             for (auto& list : g.PokerCardOptionsLists)
                 for (CardOption& card : list) {
                     // The number of cards stays 52, so this table can be refused only by looking
                     // at which cards they are.
                     card.Number = 13;
                     card.CardSuit = CardSuit::Spade;
                 }
         }},
        {"51 cards", [](GameData& g) { g.PokerCardOptionsLists[0].pop_back(); }},
        {"negative moves", [](GameData& g) { g.GameStep = -4; }},
        {"an empty table saved during its deal",
         [](GameData& g) {
             g.PokerCardOptionsLists.assign(13, {});
             g.GameStatus = GameStatus::Start;
             g.Continue = false;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A game played and saved, then damaged in the store.
        ForgetEverything();
        Open();
        Run(1.0);
        // The order matters: the live table is saved first, then its record is damaged and written
        // again, so that the store ends up with the damaged form.
        GameDataManager::Instance()->SaveData();
        c.Damage(Game());
        Game().SaveData();
        scene->Destroy();
        Frame();

        // The next run, with draw three and Vegas chosen meanwhile.
        GameData::ResetInstance();
        PermanentData::ResetInstance();
        StatisticsData::ResetInstance();
        PermanentData::Instance().Draw3Card = true;
        PermanentData::Instance().ScoreMode = Scoring::Vegas;
        // Read before opening, since the replacement deal itself counts as one more draw-three
        // game.
        const int32_t plays = StatisticsData::Instance().ThreeCardsPlayCounts;
        LogCapture log;
        Open();
        Run(1.0);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].Level, LogLevel::Error);

        const TablePiles& piles = table->Rules().Piles();
        EXPECT_EQ(piles.CardCount(), 52u);
        EXPECT_EQ(piles.BrokenRule(), "");
        // The columns of a fresh deal take 1 + 2 + ... + 7 = 28 cards, which leaves 52 - 28 = 24.
        EXPECT_EQ(piles.Stock.size(), 24u);
        EXPECT_EQ(Game().GameStatus, GameStatus::Playing);
        EXPECT_EQ(Game().GameStep, 0);
        EXPECT_EQ(Game().Draw3Card, DrawCount::Three);
        EXPECT_EQ(Game().StartGameDrawStatus, DrawCount::Three);
        EXPECT_EQ(Game().ScoreMode, Scoring::Vegas);
        // A Vegas game begins at -52, so this also shows that the score follows the new settings
        // and not the stored game.
        EXPECT_EQ(Game().GameScore, -52);
        EXPECT_EQ(Game().FlipCard, 3);
        EXPECT_FALSE(Game().WinDeal || Game().DailyGame);
        EXPECT_EQ(StatisticsData::Instance().ThreeCardsPlayCounts, plays + 1);
        EXPECT_FALSE(table->newGameScaleEffect->IsEnable);
        scene->Destroy();
        Frame();
    }
}

} // namespace
} // namespace corvella::testing
