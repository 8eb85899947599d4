#include "TableFixture.h"

#include "core/DealSource.h"
#include "persist/SaveDataHelper.h"

#include <algorithm>
#include <optional>

namespace corvella::testing {
namespace {

using SaveTableTest = TableTest;

TEST_F(SaveTableTest, ASavedGameResumesExactly) {
    std::vector<CardRecord> deal;
    for (int suit = 0; suit < 4; ++suit)
        for (int number = 1; number <= 13; ++number) deal.push_back({number, static_cast<CardSuit>(suit)});
    OpenWithDeal(deal, DrawCount::Three);
    Run(1.0);
    for (int i = 0; i < 3; ++i) {
        TapStock();
        Run(0.3);
    }
    table->OnDoubleClickAction();
    Run(1.0);
    Frame(1.5);
    ASSERT_FALSE(table->UserActionList.empty());
    const nlohmann::json piles = TableAutomation::Piles(*table);
    const nlohmann::json undo = TableAutomation::Undo(*table);
    const GameData before = Game();

    GameDataManager::Instance()->SaveData(); // what the application does when paused
    EXPECT_FALSE(Game().CalcTime);

    // A new run: the records come back from the store and the table resumes.
    scene->Destroy();
    Frame();
    GameData::ResetInstance();
    PermanentData::ResetInstance();
    ASSERT_TRUE(GameData::Instance().Continue);
    Open();
    EXPECT_EQ(TableAutomation::Piles(*table), piles);
    EXPECT_EQ(TableAutomation::Undo(*table), undo);
    EXPECT_FALSE(Game().Continue);
    EXPECT_EQ(Game().GameStatus, GameStatus::Playing);
    EXPECT_EQ(Game().GameScore, before.GameScore);
    EXPECT_EQ(Game().GameStep, before.GameStep);
    EXPECT_EQ(Game().PlayTotalTime, before.PlayTotalTime);
    EXPECT_EQ(Game().CardRecordList, deal);
    EXPECT_EQ(table->StepText->Value, std::to_string(before.GameStep));
    EXPECT_TRUE(table->BtnUndo->Interactable);

    // The restored game plays on: the undo list still reverses the last move.
    Run(0.3);
    const size_t records = table->UserActionList.size();
    table->OnUndoRelease();
    EXPECT_EQ(table->UserActionList.size(), records - 1);
}

TEST_F(SaveTableTest, ARunHeldMidDragIsSavedOnItsPile) {
    Position p;
    p.Stock = "9D";
    p.Columns = {"#KS 7H 6S", "", "", "", "", "", ""};
    OpenAt(p);
    Vec2 from = CardPixels("7H");
    Pointer(PointerPhase::Down, from);
    Frame();
    Pointer(PointerPhase::Move, from + Vec2{120, 40});
    Frame();
    ASSERT_EQ(table->SelectedCardsList.size(), 2u);
    table->SaveGameData();
    const auto& saved = Game().PokerCardOptionsLists;
    ASSERT_EQ(saved.size(), 13u);
    ASSERT_EQ(saved[2].size(), 3u);
    EXPECT_EQ(saved[2][1].Number, 7);
    EXPECT_EQ(saved[2][1].Position, (Vec3{-300, 350, 0}));
    EXPECT_TRUE(table->SelectedCardsList.empty());
}

TEST_F(SaveTableTest, EmptyPilesStillTakeTheirPlaceInTheSavedTable) {
    Position p;
    p.Stock = "9D";
    p.Columns = {"5C", "", "", "", "", "", ""};
    p.Foundations = {"AH", "AS", "", ""};
    OpenAt(p);
    table->SaveGameData();
    const std::string& text = Game().CardOptionsSaveString;
    EXPECT_EQ(std::count(text.begin(), text.end(), '&'), 12);
    EXPECT_EQ(text.substr(text.size() - 2), "&&"); // foundations 3 and 4 empty
}

// A game paused while it is being dealt, by each way a game begins, before the frame that
// starts the deal or with its cards still flying.
class DealPauseTest : public TableTest {
protected:
    enum class Begin { FirstLaunch, NewGame, Replay, WinnableDeal, DailyDeal };

    void BeginGame(Begin how) {
        if (how == Begin::FirstLaunch) {
            // The start-up lays the first deal out; no frame has run yet.
            scene = resources.Instantiate("GamePlay", engine->Root());
            table = OpenTable(*scene);
            return;
        }
        // A game played a little first, so a new one replaces a game in progress.
        Open();
        Run(1.0);
        TapStock();
        ASSERT_FALSE(table->UserActionList.empty());
        GameData& game = Game();
        switch (how) {
        case Begin::NewGame:
        case Begin::Replay:
            game.ScoreMode = Scoring::Standard;
            game.Draw3Card = game.StartGameDrawStatus = DrawCount::Three;
            game.Init();
            game.Restart = how == Begin::Replay;
            StatisticsData::Instance().AddPlayCount(game);
            table->StartGame();
            break;
        case Begin::WinnableDeal:
            // No network: the local deal is laid out by a routine, after the table's frame step.
            table->StartWinDealGame();
            for (int i = 0; i < 120 && table->Rules().Piles().Stock.size() != 52; ++i) Frame();
            break;
        case Begin::DailyDeal: {
            const DateTime day = DateTime::FromParts(2020, 3, 1, 0, 0, 0, DateTimeKind::Utc);
            std::vector<CardRecord> deal = TableRules::NewDeck();
            std::reverse(deal.begin(), deal.end());
            SaveDataHelper::SaveData(DailyChallengeKey(DayText(day), DrawCount::One),
                                     std::string_view(CardRecordListToString(deal)));
            table->StartDailyGame(day);
            break;
        }
        case Begin::FirstLaunch: break;
        }
    }

    // What the application does when paused, then a new run with the records from the store.
    // The piles the table shows after the save.
    nlohmann::json PauseAndRestart() {
        GameDataManager::Instance()->SaveData();
        nlohmann::json piles = TableAutomation::Piles(*table);
        // The cards a new game replaced are collected before their scene goes: the engine
        // cannot yet collect a node and its ancestor destroyed in the same frame.
        Frame();
        scene->Destroy();
        Frame();
        GameData::ResetInstance();
        PermanentData::ResetInstance();
        StatisticsData::ResetInstance();
        return piles;
    }

    static int32_t Plays() {
        const StatisticsData& statistics = StatisticsData::Instance();
        return statistics.OneCardPlayCounts + statistics.ThreeCardsPlayCounts;
    }
};

TEST_F(DealPauseTest, AGamePausedWhileBeingDealtResumesDealt) {
    struct Case {
        const char* Name;
        Begin How;
        double Flying;                         // seconds of the deal run before the pause
        std::optional<GameStatus> Left;        // the status the record still holds, if another
        bool StoredByAnEarlierRelease = false; // as Start, not to be resumed
    };
    const Case cases[] = {
        {"first launch, before its first frame", Begin::FirstLaunch, 0, {}},
        {"first launch, cards in flight", Begin::FirstLaunch, 0.4, {}},
        {"first launch, stored by an earlier release", Begin::FirstLaunch, 0.4, {}, true},
        {"a new game over one in progress", Begin::NewGame, 0, GameStatus::Playing},
        {"a new game, cards in flight", Begin::NewGame, 0.3, {}},
        {"a replay after a win", Begin::Replay, 0, GameStatus::Win},
        {"a winnable deal", Begin::WinnableDeal, 0, {}},
        {"a daily deal", Begin::DailyDeal, 0, GameStatus::Clear},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ForgetEverything();

        BeginGame(c.How);
        Run(c.Flying);
        ASSERT_TRUE(table->Rules().Piles().Stock.size() == 52 || Game().GameStatus == GameStatus::Start)
            << "the pause falls in the deal";
        if (c.Left) Game().GameStatus = *c.Left;
        const std::vector<CardRecord> deal = Game().CardRecordList;
        const bool daily = Game().DailyGame;
        const int32_t plays = Plays();
        ASSERT_EQ(deal.size(), 52u);

        const nlohmann::json saved = PauseAndRestart();
        if (c.StoredByAnEarlierRelease) {
            GameData& stored = GameData::Instance();
            stored.GameStatus = GameStatus::Start;
            stored.Continue = false;
            stored.SaveData();
            GameData::ResetInstance();
        }
        ASSERT_TRUE(GameData::Instance().Continue);
        Open();

        // The table as saved: the deal record's cards, dealt, with nothing of the game before.
        EXPECT_EQ(TableAutomation::Piles(*table), saved);
        TableRules dealt;
        dealt.StartGame(deal, {});
        EXPECT_EQ(table->Rules().Piles(), dealt.Piles());
        EXPECT_TRUE(table->UserActionList.empty());
        EXPECT_EQ(Game().CardRecordList, deal);
        EXPECT_EQ(Game().DailyGame, daily);
        EXPECT_EQ(Game().GameStep, 0);
        EXPECT_EQ(Game().GameStatus, GameStatus::Playing);
        EXPECT_FALSE(table->MaskForDeal->IsActiveSelf());
        EXPECT_EQ(Plays(), plays) << "the play was counted once, when it was dealt";
        // The clock waits for the player.
        Run(2.0);
        EXPECT_FALSE(Game().CalcTime);
        EXPECT_EQ(Game().PlayTotalTime, 0);
        scene->Destroy();
        Frame();
    }
}

TEST_F(DealPauseTest, TheTableBeingDealtPlaysOnAfterThePause) {
    BeginGame(Begin::FirstLaunch);
    Run(0.3);
    ASSERT_EQ(Game().GameStatus, GameStatus::Start);
    GameDataManager::Instance()->SaveData();
    const nlohmann::json piles = TableAutomation::Piles(*table);
    EXPECT_EQ(Game().GameStatus, GameStatus::Playing);
    EXPECT_FALSE(table->MaskForDeal->IsActiveSelf());
    Run(1.0);
    EXPECT_EQ(TableAutomation::Piles(*table), piles) << "the landed deal is the one saved";
    EXPECT_TRUE(screen.AutoRotationAllowed(ScreenOrientation::LandscapeLeft)) << "the deal gives the rotation back";
}

} // namespace
} // namespace corvella::testing
