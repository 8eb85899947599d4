/*
 * Opens the new-game dialog over a game in progress and checks what each of its buttons does to
 * the table, the settings in force, the statistics and the back-key entries. The buttons are
 * pressed by index: 0 closes, 1 deals at random, 2 deals a winnable game, 3 replays the deal and 4
 * opens the daily challenge. After a press that deals, a test runs the clock until the deal is
 * over before it reads the table. Vegas scoring refuses a winnable deal, and the daily challenge
 * needs trusted time; in both cases an alert appears and the game goes on.
 */
#include "DialogFixture.h"

namespace corvella::testing {
namespace {

using NewPanelTest = DialogTest;

// A game in progress, the deal record known.
Position InProgress(DrawCount draw = DrawCount::One) {
    // A small position with known cards, so a test can tell by the seven of clubs on column 1 that
    // the table was left alone.
    Position p;
    p.Stock = "5S 9H";
    p.Columns = {"#KC 5D", "7C", "", "", "", "", ""};
    p.Draw = draw;
    return p;
}

TEST_F(NewPanelTest, OpensDimmedWithItsBoxInTheMiddle) {
    OpenAt(InProgress());
    // Checks a portrait and a landscape window, since the box must sit in the middle in both.
    for (Vec2 size : {Vec2{720, 1280}, Vec2{1280, 720}}) {
        Resize(static_cast<int>(size.x), static_cast<int>(size.y));
        Run(0.5);
        // Opens the dialog through the table's own button, where the other tests open it by name.
        TapNode("Bottom/BtnStart");
        Run(0.5);
        BasePanel* panel = Dialog("NewGamePanel");
        ASSERT_NE(panel, nullptr);
        const Node* box = panel->GetNode()->Find("PanelTransform");
        EXPECT_EQ(box->Position, (Vec3{0, 0, 0}));
        EXPECT_EQ(box->Scale, (Vec3{1, 1, 1}));
        // The mask is black enough to dim the table at an alpha of 180 out of 255, about 0.706,
        // once the opening animation has ended.
        EXPECT_NEAR(panel->GetNode()->Find("MaskImage")->GetComponent<Image>()->Tint.a, 180.0f / 255, 1e-3);
        EXPECT_EQ(BackKeys().back(), "NewGamePanel");
        Back();
        EXPECT_EQ(Dialog("NewGamePanel"), nullptr);
    }
}

TEST_F(NewPanelTest, ARandomDealTakesTheSettingsWhateverThePreviousGame) {
    Game().CardRecordList = FixedDeal();
    // The previous game is winnable, daily and draw one, the opposite of what the settings below
    // ask for, so a value carried over would show.
    Game().WinDeal = true;
    OpenAt(InProgress(DrawCount::One));
    Game().DailyGame = true;
    PermanentData::Instance().Draw3Card = true;
    PermanentData::Instance().ScoreMode = Scoring::Vegas;
    OpenDialog("NewGamePanel");
    Click("NewGamePanel", 1);
    EXPECT_EQ(Dialog("NewGamePanel"), nullptr);
    Run(1.5);
    EXPECT_EQ(Game().GameStatus, GameStatus::Playing);
    EXPECT_EQ(Game().Draw3Card, DrawCount::Three);
    EXPECT_EQ(Game().StartGameDrawStatus, DrawCount::Three);
    EXPECT_EQ(Game().ScoreMode, Scoring::Vegas);
    // Vegas scoring starts a game at minus 52, one for each card of the deck.
    EXPECT_EQ(Game().GameScore, -52);
    EXPECT_FALSE(Game().WinDeal);
    EXPECT_FALSE(Game().DailyGame);
    EXPECT_NE(Game().CardRecordList, FixedDeal()) << "a fresh shuffle";
    EXPECT_EQ(StatisticsData::Instance().ThreeCardsPlayCounts, 1);
    EXPECT_EQ(StatisticsData::Instance().OneCardPlayCounts, 0);
    EXPECT_EQ(BackKeys(), std::vector<std::string>{"NewGamePage"});
}

TEST_F(NewPanelTest, ReplayDealsTheSameDealAgainAndKeepsADailyChallengeOne) {
    OpenWithDeal(FixedDeal());
    Run(1.5);
    // The deal is written down before the stock is tapped, so the comparison after the replay is
    // with the untouched start.
    const std::string stock = Stock();
    const std::array<std::string, 7> columns = {Column(0), Column(1), Column(2), Column(3),
                                                Column(4), Column(5), Column(6)};
    Game().DailyGame = true;
    // One move, so that the replay has something to undo and GameStep has to return to 0.
    TapStock();
    Run(0.5);
    OpenDialog("NewGamePanel");
    Click("NewGamePanel", 3);
    Run(1.5);
    EXPECT_EQ(Stock(), stock);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(Column(k), columns[static_cast<size_t>(k)]) << k;
    EXPECT_EQ(Game().CardRecordList, FixedDeal());
    EXPECT_TRUE(Game().DailyGame);
    // Restart is down again once the deal is over, so the next deal is not taken for a replay.
    EXPECT_FALSE(Game().Restart);
    EXPECT_EQ(Game().GameStep, 0);
    EXPECT_EQ(StatisticsData::Instance().OneCardPlayCounts, 1);
}

TEST_F(NewPanelTest, AWinnableDealIsOneFromTheDealFilesAndVegasRefusesItLeavingTheGame) {
    OpenAt(InProgress());
    Game().DailyGame = true;
    // The score mode is read when the button is pressed, so setting it in the open game's settings
    // is enough for the refusal.
    PermanentData::Instance().ScoreMode = Scoring::Vegas;
    OpenDialog("NewGamePanel");
    Click("NewGamePanel", 2);
    ASSERT_NE(AlertPanel::Existing(), nullptr);
    EXPECT_EQ(Dialog("NewGamePanel"), nullptr);
    EXPECT_TRUE(Game().DailyGame) << "the daily challenge on the table goes on";
    EXPECT_EQ(Game().GameStatus, GameStatus::Playing);
    EXPECT_EQ(Column(1), "7C");
    // Closes the alert; the new-game dialog had already left, so only the table's own entry
    // remains.
    Back();
    EXPECT_EQ(BackKeys(), std::vector<std::string>{"NewGamePage"});

    // The same press under standard scoring goes through, and this time the daily game is given
    // up.
    PermanentData::Instance().ScoreMode = Scoring::Standard;
    OpenDialog("NewGamePanel");
    Click("NewGamePanel", 2);
    Run(2.5);
    EXPECT_TRUE(Game().WinDeal);
    EXPECT_FALSE(Game().DailyGame);
    EXPECT_EQ(Game().GameStatus, GameStatus::Playing);
    EXPECT_EQ(table->WashedCardsList.size(), 24u);
    EXPECT_EQ(StatisticsData::Instance().OneCardPlayCounts, 1);
}

TEST_F(NewPanelTest, ClosingPulsesTheNewGameButtonOnlyWhenNoGameIsPlayed) {
    struct Case {
        const char* Name;
        bool Playing;
        bool ByBackKey;
    };
    for (const Case c : {Case{"finished, close button", false, false}, Case{"finished, back key", false, true},
                         Case{"in progress", true, false}}) {
        SCOPED_TRACE(c.Name);
        OpenAt(InProgress());
        // ClearGame leaves no game being played, the state in which closing the dialog should draw
        // the player to the new-game button.
        if (!c.Playing) table->ClearGame();
        // Turned off first, so a pulse seen afterwards can only come from closing the dialog.
        table->SetNewGameButtonEffect(false);
        audio.Played.clear();
        OpenDialog("NewGamePanel");
        if (c.ByBackKey) Back();
        else Click("NewGamePanel", 0);
        EXPECT_EQ(Dialog("NewGamePanel"), nullptr);
        EXPECT_TRUE(Played("button"));
        EXPECT_EQ(NewGameButtonPulses(), !c.Playing);
        EXPECT_EQ(Game().GameStatus, c.Playing ? GameStatus::Playing : GameStatus::Clear);
        // The loop opens a new table on each pass, so this one is destroyed and its game reset.
        scene->Destroy();
        Frame();
        GameData::ResetInstance();
    }
}

TEST_F(NewPanelTest, TheDailyChallengeWaitsForTheTrustedTime) {
    LogCapture log;
    OpenAt(InProgress());
    bool synchronised = false;
    // Reads the local at each call, so the second half of the test can turn trusted time on
    // without setting the hook again.
    GamePlay::TimeSyncSuccess = [&synchronised] { return synchronised; };
    int timeChecks = 0;
    AlertPanel::CheckTime = [&timeChecks] { ++timeChecks; };

    OpenDialog("NewGamePanel");
    Click("NewGamePanel", 4);
    EXPECT_EQ(Dialog("NewGamePanel"), nullptr);
    AlertPanel* alert = AlertPanel::Existing();
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->WaitForTime());
    // The alert takes the dialog's place in the back-key list, so a single back press returns to
    // the table.
    EXPECT_EQ(BackKeys(), (std::vector<std::string>{"NewGamePage", "AlertPanel"}));
    Run(0.5);
    Back();
    // Leaving the waiting alert asks for the time once more, exactly once.
    EXPECT_EQ(timeChecks, 1);

    synchronised = true;
    OpenDialog("NewGamePanel");
    Click("NewGamePanel", 4);
    EXPECT_EQ(AlertPanel::Existing(), nullptr);
    EXPECT_NE(PanelManager::FindOpen("DailyChallengePanel"), nullptr) << "the calendar opens";
    EXPECT_EQ(Game().GameStatus, GameStatus::Playing);
    // Both hooks hold references to this test's locals and are static, so left set they would
    // outlive what they refer to.
    GamePlay::TimeSyncSuccess = nullptr;
    AlertPanel::CheckTime = nullptr;
}

} // namespace
} // namespace corvella::testing
