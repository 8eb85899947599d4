// The saved game: Init, the stored document and a full save and restore.

#include "PersistFixture.h"

#include "persist/XmlHelper.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace corvella {
namespace {

// A game in progress: a full deal, all 52 cards on the table (empty waste, two empty
// foundations) and an undo list of `steps` entries.
GameData GameInProgress(int steps) {
    GameData game;
    for (int suit = 0; suit < 4; ++suit)
        for (int number = 1; number <= 13; ++number)
            game.CardRecordList.push_back({number, static_cast<CardSuit>(suit)});
    game.PokerCardOptionsLists.assign(13, {});
    int placed = 0;
    auto place = [&](size_t list, int count, bool back) {
        for (int i = 0; i < count; ++i, ++placed) {
            const CardRecord& card = game.CardRecordList[static_cast<size_t>(placed)];
            CardOption option;
            option.CardSuit = card.CardSuit;
            option.Number = card.Number;
            option.Column = static_cast<int32_t>(list) - 2;
            option.IsBack = back;
            option.Position = {-201.5f + 100.25f * static_cast<float>(list), 126 - 10.5f * static_cast<float>(i), 0};
            game.PokerCardOptionsLists[list].push_back(option);
        }
    };
    place(0, 20, true); // stock
    for (size_t column = 2; column <= 8; ++column) place(column, 4, column % 2 == 0);
    place(9, 2, false); // two foundations hold cards
    place(10, 2, false);
    for (int i = 0; i < steps; ++i) {
        UserAction step;
        step.From = i % 9 - 2;
        step.To = (i * 7) % 11 - 1;
        step.MoveCount = i % 4;
        step.LastCardBack = i % 3 == 0;
        step.IsResetWashCard = i % 17 == 0;
        game.StepActionList.push_back(step);
    }
    game.Continue = true;
    game.DailyGame = true;
    game.DailyGameTime = DateTime::FromParts(2020, 3, 1, 0, 0, 0, DateTimeKind::Utc);
    game.Draw3Card = DrawCount::Three;
    game.FlipCard = 2;
    game.GameScore = -17;
    game.GameStatus = GameStatus::Playing;
    game.GameStep = 77;
    game.PlayTotalTime = 3601;
    game.Restart = true;
    game.ScoreMode = Scoring::Vegas;
    game.StartGameDrawStatus = DrawCount::Three;
    game.WinDeal = true;
    return game;
}

TEST(GameDataInit, PassesAndOpeningScoreFollowScoringAndDraw) {
    struct Case {
        Scoring ScoreMode;
        DrawCount Draw3Card;
        int32_t FlipCard, GameScore;
    };
    // A mode numbered above Vegas opens at its stake without its pass limit.
    const Case cases[] = {
        {Scoring::Vegas, DrawCount::One, 1, -52},     {Scoring::Vegas, DrawCount::Three, 3, -52},
        {Scoring::Vegas, DrawCount::Unset, -1, -52},  {Scoring{4}, DrawCount::Three, -1, -52},
        {Scoring::Standard, DrawCount::Three, -1, 0}, {Scoring::None, DrawCount::One, -1, 0},
        {Scoring{0}, DrawCount::Unset, -1, 0},
    };
    for (const Case& c : cases) {
        GameData game;
        game.ScoreMode = c.ScoreMode;
        game.Draw3Card = c.Draw3Card;
        game.Restart = game.Continue = game.CalcTime = true;
        game.PlayTotalTime = game.GameStep = 9;
        game.GameStatus = GameStatus::Playing;
        game.Init();
        EXPECT_EQ(game.FlipCard, c.FlipCard) << StoredNumber(c.ScoreMode) << "/" << StoredNumber(c.Draw3Card);
        EXPECT_EQ(game.GameScore, c.GameScore) << StoredNumber(c.ScoreMode) << "/" << StoredNumber(c.Draw3Card);
        EXPECT_FALSE(game.Restart || game.Continue || game.CalcTime);
        EXPECT_EQ(game.PlayTotalTime + game.GameStep, 0);
        EXPECT_EQ(game.GameStatus, GameStatus::Clear);
        EXPECT_EQ(game.Draw3Card, c.Draw3Card);
        EXPECT_EQ(game.ScoreMode, c.ScoreMode);
    }
    const GameData fresh;
    EXPECT_EQ(fresh.FlipCard, -1);
    EXPECT_EQ(fresh.GameScore, 0);
    EXPECT_EQ(fresh.Draw3Card, DrawCount::Unset);
    EXPECT_EQ(fresh.ScoreMode, Scoring{});
    EXPECT_TRUE(fresh.CardRecordList.empty() && fresh.PokerCardOptionsLists.empty() && fresh.StepActionList.empty());
}

TEST(GameDataInit, LeavesTheDealAndItsOrigin) {
    GameData game = GameInProgress(3);
    const GameData before = game;
    game.Init();
    EXPECT_EQ(game.CardRecordList, before.CardRecordList);
    EXPECT_EQ(game.PokerCardOptionsLists, before.PokerCardOptionsLists);
    EXPECT_EQ(game.StepActionList, before.StepActionList);
    EXPECT_TRUE(game.DailyGame && game.WinDeal);
    EXPECT_EQ(game.DailyGameTime, before.DailyGameTime);
    EXPECT_EQ(game.StartGameDrawStatus, DrawCount::Three);
}

class GameDataTest : public PersistTest {};

TEST_F(GameDataTest, FreshGameDocumentListsMembersInOrder) {
    EXPECT_EQ(XmlHelper::SerializeObjectToString(GameData(), 0),
              "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?><GameData><CalcTime>false</CalcTime>"
              "<CardRecordListString /><Continue>false</Continue><DailyGame>false</DailyGame>"
              "<DailyGameTime>0001-01-01T00:00:00</DailyGameTime><Draw3Card>0</Draw3Card><FlipCard>-1</FlipCard>"
              "<GameScore>0</GameScore><GameStatus>Clear</GameStatus><GameStep>0</GameStep>"
              "<PlayTotalTime>0</PlayTotalTime><Restart>false</Restart><ScoreMode>0</ScoreMode>"
              "<StartGameDrawStatus>0</StartGameDrawStatus><WinDeal>false</WinDeal><CardOptionsSaveString />"
              "<StepActionSaveString /></GameData>");
}

TEST_F(GameDataTest, SavedGameComesBackExactly) {
    GameData::Instance() = GameInProgress(40);
    const GameData saved = GameData::Instance();
    GameData::Instance().SaveData();
    // The saved table keeps its 13 pieces; the waste and two foundations are empty.
    const std::string& table = GameData::Instance().CardOptionsSaveString;
    EXPECT_EQ(std::count(table.begin(), table.end(), '&'), 12);
    EXPECT_NE(table.find("&&"), std::string::npos);
    EXPECT_EQ(table.substr(table.size() - 2), "&&");
    Restart();

    const GameData& read = GameData::Instance();
    EXPECT_EQ(read.CardRecordList, saved.CardRecordList);
    EXPECT_EQ(read.PokerCardOptionsLists, saved.PokerCardOptionsLists);
    EXPECT_EQ(read.PokerCardOptionsLists.size(), 13u);
    EXPECT_TRUE(read.PokerCardOptionsLists[1].empty() && read.PokerCardOptionsLists[11].empty() &&
                read.PokerCardOptionsLists[12].empty());
    EXPECT_EQ(read.StepActionList, saved.StepActionList);
    EXPECT_EQ(read.CalcTime, saved.CalcTime);
    EXPECT_TRUE(read.Continue && read.DailyGame && read.Restart && read.WinDeal);
    EXPECT_EQ(read.DailyGameTime, saved.DailyGameTime);
    EXPECT_EQ(read.DailyGameTime.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(read.Draw3Card, DrawCount::Three);
    EXPECT_EQ(read.FlipCard, 2);
    EXPECT_EQ(read.GameScore, -17);
    EXPECT_EQ(read.GameStatus, GameStatus::Playing);
    EXPECT_EQ(read.GameStep, 77);
    EXPECT_EQ(read.PlayTotalTime, 3601);
    EXPECT_EQ(read.ScoreMode, Scoring::Vegas);
    EXPECT_EQ(read.StartGameDrawStatus, DrawCount::Three);
}

TEST_F(GameDataTest, EmptyUndoListAndShortTables) {
    GameData game = GameInProgress(0);
    game.PokerCardOptionsLists.resize(3); // an older table naming only three piles
    game.SaveData();
    EXPECT_EQ(game.StepActionSaveString, "");
    EXPECT_NE(StoredDocument("GameData").find("<StepActionSaveString />"), std::string::npos);
    Restart();
    EXPECT_TRUE(GameData::Instance().StepActionList.empty());
    EXPECT_EQ(GameData::Instance().PokerCardOptionsLists, game.PokerCardOptionsLists);
}

TEST_F(GameDataTest, UnreadableTextsCountAsNoSavedGame) {
    GameData game = GameInProgress(5);
    game.SaveData();
    std::string document = StoredDocument("GameData");
    const std::string good = game.StepActionSaveString;
    document.replace(document.find(good), good.size(), good + "|4_1");
    StoreDocument("GameData", document);
    Restart();

    LogCapture log;
    const GameData& read = GameData::Instance();
    EXPECT_FALSE(read.Continue);
    EXPECT_TRUE(read.CardRecordList.empty() && read.StepActionList.empty() && read.PokerCardOptionsLists.empty());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].Text.find("undo list"), std::string::npos) << log.Lines()[0].Text;
}

} // namespace
} // namespace corvella
