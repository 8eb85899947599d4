// The saved game: Init, the stored document and a full save and restore.

#include "PersistFixture.h"

#include "persist/XmlHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace corvella {
namespace {

// A game in progress: a full deal, all 52 cards on the table (the Aces and twos of hearts
// and diamonds on two foundations, the waste and two foundations empty, columns face down or
// face up throughout) and an undo list of `steps` entries.
GameData GameInProgress(int steps) {
    // The index into PokerCardOptionsLists fixes what a pile is: 0 is the stock, 1 the waste, 2 to
    // 8 the seven columns and 9 to 12 the foundations. The test cases below damage piles by these
    // indices, so a change to this layout breaks them.
    GameData game;
    for (int suit = 0; suit < 4; ++suit)
        for (int number = 1; number <= 13; ++number)
            game.CardRecordList.push_back({number, static_cast<CardSuit>(suit)});
    // All 13 piles exist from the start, so the ones that get no card stay as empty entries. The
    // saved record needs them: a table with another number of piles is rejected on reading.
    game.PokerCardOptionsLists.assign(13, {});
    auto place = [&](size_t list, const CardRecord& card, bool back) {
        std::vector<CardOption>& pile = game.PokerCardOptionsLists[list];
        CardOption option;
        option.CardSuit = card.CardSuit;
        option.Number = card.Number;
        // Column is the pile's index less 2, so the stock is -2, the waste -1, the columns 0 to 6
        // and the foundations 7 to 10. The reader's messages use this number: index 9 is reported
        // as "pile 7".
        option.Column = static_cast<int32_t>(list) - 2;
        option.IsBack = back;
        // The coordinates are multiples of a quarter, which a float holds exactly, and each card
        // sits 10.5 below the one before it. The restore test compares them with plain equality.
        option.Position = {-201.5f + 100.25f * static_cast<float>(list), 126 - 10.5f * static_cast<float>(pile.size()),
                           0};
        pile.push_back(option);
    };
    // Counts just the cards dealt to the stock and the columns. The four red aces and twos skip
    // it, which leaves 48: 20 for the stock and 28 for seven columns of four.
    size_t placed = 0;
    for (const CardRecord& card : game.CardRecordList) {
        const bool red = card.CardSuit == CardSuit::Heart || card.CardSuit == CardSuit::Diamond;
        if (red && card.Number <= 2) {
            place(card.CardSuit == CardSuit::Heart ? 9 : 10, card, false);
            continue;
        }
        // For example, card 19 still goes to the stock, card 20 starts list 2, and the last one,
        // 47, lands in 2 + 27 / 4 = list 8.
        const size_t list = placed < 20 ? 0 : 2 + (placed - 20) / 4; // the stock, then 4 to a column
        // The stock must be face down, and a column is turned as a whole: lists 2, 4, 6 and 8
        // down, lists 3, 5 and 7 up. No face-down card then lies over a face-up one, which the
        // reader would refuse.
        place(list, card, list == 0 || list % 2 == 0);
        ++placed;
    }
    // The moduli differ so that the fields vary independently. From runs through -2 to 6, To
    // through -1 to 9 and MoveCount through 0 to 3, so negative numbers and both values of each
    // flag are stored. With 40 steps, IsResetWashCard is set at 0, 17 and 34.
    for (int i = 0; i < steps; ++i) {
        UserAction step;
        step.From = i % 9 - 2;
        step.To = (i * 7) % 11 - 1;
        step.MoveCount = i % 4;
        step.LastCardBack = i % 3 == 0;
        step.IsResetWashCard = i % 17 == 0;
        game.StepActionList.push_back(step);
    }
    // These values all differ from those of a fresh GameData, so a member lost in saving or
    // loading shows up in a comparison. CalcTime is the one left at its default.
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

// Init derives the passes and the opening score from ScoreMode and Draw3Card, which it must leave
// alone. Vegas opens at -52 and allows one pass when drawing one card and three when drawing
// three; -1 means unlimited passes.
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
        // The members Init has to clear first get values other than their defaults, so the checks
        // below fail if it skips one.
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
    // A record that was constructed but had no Init call must already hold the values of an
    // unscored game with unlimited passes.
    const GameData fresh;
    EXPECT_EQ(fresh.FlipCard, -1);
    EXPECT_EQ(fresh.GameScore, 0);
    EXPECT_EQ(fresh.Draw3Card, DrawCount::Unset);
    EXPECT_EQ(fresh.ScoreMode, Scoring{});
    EXPECT_TRUE(fresh.CardRecordList.empty() && fresh.PokerCardOptionsLists.empty() && fresh.StepActionList.empty());
}

// Init resets progress but not the deal: the cards, the undo list, the daily date, the starting
// draw count and the DailyGame and WinDeal flags must outlive it.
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

// TEST_F takes the suite name from the class, so this empty subclass groups the tests under their
// own name while keeping the PersistTest setup.
class GameDataTest : public PersistTest {};

TEST_F(GameDataTest, FreshGameDocumentListsMembersInOrder) {
    // The text is compared byte for byte, including the byte order mark, so adding, renaming or
    // moving a stored member fails here. Members run alphabetically up to WinDeal, followed by the
    // two save strings. GameStatus is written as a name, the draw counts and score mode as
    // numbers, and empty strings as self-closed elements.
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
    // The copy is taken before SaveData, so the restored lists are compared with the game as it
    // was played, not with anything saving changed in the live record.
    const GameData saved = GameData::Instance();
    GameData::Instance().SaveData();
    // The saved table keeps its 13 pieces; the waste and two foundations are empty.
    const std::string& table = GameData::Instance().CardOptionsSaveString;
    // Thirteen pieces need twelve separators, even where a piece is empty. Piles 11 and 12 are
    // empty, so the text has to end in two separators; dropping them would read back as fewer
    // piles.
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

TEST_F(GameDataTest, EmptyUndoListReadsBackEmpty) {
    GameData game = GameInProgress(0);
    game.SaveData();
    EXPECT_EQ(game.StepActionSaveString, "");
    EXPECT_NE(StoredDocument("GameData").find("<StepActionSaveString />"), std::string::npos);
    Restart();
    // Continue shows that the record itself was accepted. A rejected one would be replaced by a
    // fresh game, whose undo list is empty too, and the next check alone could not tell them
    // apart.
    EXPECT_TRUE(GameData::Instance().Continue);
    EXPECT_TRUE(GameData::Instance().StepActionList.empty());
}

// Reads the stored record as a new run does and expects it rejected: a fresh record, and one
// error line that says `why`.
void ExpectNoSavedGame(const std::string& why) {
    // The capture has to exist before the first Instance call after a restart, because that call
    // reads the record and logs the rejection.
    LogCapture log;
    const GameData& read = GameData::Instance();
    EXPECT_FALSE(read.Continue);
    EXPECT_EQ(read.GameStatus, GameStatus::Clear);
    EXPECT_EQ(read.GameStep, 0);
    EXPECT_TRUE(read.CardRecordList.empty() && read.StepActionList.empty() && read.PokerCardOptionsLists.empty());
    // Stops here if the count is wrong, since the next lines index the first entry. The fatal
    // assertion leaves just this function; the calling test goes on.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].Level, LogLevel::Error);
    EXPECT_NE(log.Lines()[0].Text.find(why), std::string::npos) << log.Lines()[0].Text;
    // Taking the flag also clears it, so the second call must return false.
    EXPECT_TRUE(GameData::TakeRejectedRecord());
    EXPECT_FALSE(GameData::TakeRejectedRecord()) << "the fresh game is dealt once";
}

TEST_F(GameDataTest, UnreadableTextsCountAsNoSavedGame) {
    GameData game = GameInProgress(5);
    game.SaveData();
    std::string document = StoredDocument("GameData");
    const std::string good = game.StepActionSaveString;
    // Adds a malformed tail to an otherwise valid undo text. One bad entry must discard the whole
    // record, not merely the undo list.
    document.replace(document.find(good), good.size(), good + "|4_1");
    StoreDocument("GameData", document);
    Restart();
    ExpectNoSavedGame("undo list");

    // A value the pipeline cannot decode: its own line is the one.
    store->Write("GameData", "not a stored record");
    Restart();
    ExpectNoSavedGame("GameData");
}

TEST_F(GameDataTest, ImpossibleRecordsCountAsNoSavedGame) {
    using Table = std::vector<std::vector<CardOption>>;
    // Damage spoils a valid game in one respect, and Says is a part of the error line expected for
    // it. Where several checks could object, Says also pins down which one reports: a 53rd card is
    // named as a duplicate, not as a wrong count.
    struct Case {
        const char* Name;
        std::function<void(GameData&)> Damage;
        const char* Says;
    };
    const Case cases[] = {
        {"52 kings of spades",
         [](GameData& g) {
             for (auto& list : g.PokerCardOptionsLists)
                 for (CardOption& card : list) {
                     // The table still holds 52 cards in their proper piles, so counting them
                     // would not reveal the damage; the repeated king does.
                     card.Number = 13;
                     card.CardSuit = CardSuit::Spade;
                 }
         },
         "saved table holds 13|Spade twice"},
        {"51 cards", [](GameData& g) { g.PokerCardOptionsLists[0].pop_back(); }, "51 cards"},
        {"53 cards", [](GameData& g) { g.PokerCardOptionsLists[0].push_back(g.PokerCardOptionsLists[0][0]); }, "twice"},
        {"no table", [](GameData& g) { g.PokerCardOptionsLists.clear(); }, "0 cards"},
        {"an empty table saved during its deal",
         [](GameData& g) {
             // Thirteen empty piles are accepted from a cleared game, as the next test shows, but
             // not from one in the middle of its deal.
             g.PokerCardOptionsLists = Table(13);
             g.GameStatus = GameStatus::Start;
             g.Continue = false;
         },
         "0 cards"},
        {"three piles", [](GameData& g) { g.PokerCardOptionsLists.resize(3); }, "cards, not 52"},
        {"fourteen piles", [](GameData& g) { g.PokerCardOptionsLists.emplace_back(); }, "14 piles, not 13"},
        {"a card naming another pile", [](GameData& g) { g.PokerCardOptionsLists[2][0].Column = 5; },
         "pile 0 holds a card of pile 5"},
        {"a face-up stock card", [](GameData& g) { g.PokerCardOptionsLists[0][0].IsBack = false; }, "face-up"},
        {"a face-down foundation card", [](GameData& g) { g.PokerCardOptionsLists[9][1].IsBack = true; },
         "pile 7 holds a face-down card"},
        {"a foundation out of order",
         [](GameData& g) { std::swap(g.PokerCardOptionsLists[10][0], g.PokerCardOptionsLists[10][1]); },
         "pile 8 is out of order"},
        {"face down over face up", [](GameData& g) { g.PokerCardOptionsLists[3][3].IsBack = true; },
         "over a face-up one"},
        {"a short deal record", [](GameData& g) { g.CardRecordList.pop_back(); }, "deal record holds 51 cards"},
        {"a card twice in the deal record", [](GameData& g) { g.CardRecordList[0] = g.CardRecordList[1]; },
         "deal record holds 2|Heart twice"},
        {"negative moves", [](GameData& g) { g.GameStep = -1; }, "move count is -1"},
        {"negative time", [](GameData& g) { g.PlayTotalTime = -5; }, "play time is -5"},
        {"passes below unlimited", [](GameData& g) { g.FlipCard = -2; }, "passes left are -2"},
        {"score mode 4", [](GameData& g) { g.ScoreMode = Scoring{4}; }, "no score mode 4"},
        {"score mode -1", [](GameData& g) { g.ScoreMode = Scoring{-1}; }, "no score mode -1"},
        {"draw count 2", [](GameData& g) { g.Draw3Card = DrawCount{2}; }, "no draw count 2"},
        {"starting draw count 2", [](GameData& g) { g.StartGameDrawStatus = DrawCount{2}; },
         "no starting draw count 2"},
        {"won with cards off the foundations",
         [](GameData& g) {
             // Just four cards of this table are on foundations, so a won status contradicts it.
             g.GameStatus = GameStatus::Win;
             g.Continue = false;
         },
         "off the foundations"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        GameData game = GameInProgress(5);
        c.Damage(game);
        // Saving does not refuse a damaged game. The checks run when the record is read after the
        // restart.
        game.SaveData();
        Restart();
        ExpectNoSavedGame(c.Says);
    }
}

// All 52 cards home, each suit on its own foundation.
std::vector<std::vector<CardOption>> WonTable() {
    // The numbers must be added in ascending order and Column must name the pile that holds the
    // card, or the reader rejects the table.
    std::vector<std::vector<CardOption>> table(13);
    for (int suit = 0; suit < 4; ++suit) {
        for (int number = 1; number <= 13; ++number) {
            CardOption card;
            card.CardSuit = static_cast<CardSuit>(suit);
            card.Number = number;
            card.Column = Pile::FirstFoundation + suit;
            card.Position = {-300.0f + 100.0f * static_cast<float>(suit), 523, 0};
            table[static_cast<size_t>(9 + suit)].push_back(card);
        }
    }
    return table;
}

// The stored document without the element, as a release that did not store it wrote it.
std::string WithoutElement(std::string document, const std::string& name) {
    // The angle brackets keep a name from matching a longer one, such as DailyGame inside
    // DailyGameTime. If either tag is absent, as with a self-closed element, the document comes
    // back unchanged.
    const size_t from = document.find("<" + name + ">");
    const std::string close = "</" + name + ">";
    const size_t to = document.find(close, from);
    if (from != std::string::npos && to != std::string::npos) document.erase(from, to + close.size() - from);
    return document;
}

// The counterpart of the rejection test: unusual but legitimate records must load without a log
// line. Status and Resumed are the expected GameStatus and Continue after reading, which may
// differ from what was saved.
TEST_F(GameDataTest, EveryRecordAGameLeavesReadsBack) {
    struct Case {
        const char* Name;
        std::function<void(GameData&)> Change;
        std::vector<std::string> Missing; // elements the storing release did not write
        GameStatus Status;
        bool Resumed;
    };
    const Case cases[] = {
        {"Vegas below its stake",
         [](GameData& g) {
             // A score may fall below the opening -52; -152 is a hundred under it and must not be
             // taken for damage.
             g.ScoreMode = Scoring::Vegas;
             g.GameScore = -152;
             g.FlipCard = 1;
         },
         {},
         GameStatus::Playing,
         true},
        {"no score, unlimited passes",
         [](GameData& g) {
             g.ScoreMode = Scoring::None;
             g.Draw3Card = g.StartGameDrawStatus = DrawCount::One;
             g.FlipCard = -1;
         },
         {},
         GameStatus::Playing,
         true},
        {"an older release's game",
         [](GameData&) {},
         {"ScoreMode", "Draw3Card", "StartGameDrawStatus"},
         GameStatus::Playing,
         true},
        {"paused during its deal by an earlier release",
         [](GameData& g) {
             // Saved as Start with Continue off, but with all 52 cards on the table, so it reads
             // back as Playing and can be resumed.
             g.GameStatus = GameStatus::Start;
             g.Continue = false;
         },
         {},
         GameStatus::Playing,
         true},
        {"won",
         [](GameData& g) {
             g.PokerCardOptionsLists = WonTable();
             g.GameStatus = GameStatus::Win;
             g.Continue = false;
         },
         {},
         GameStatus::Win,
         false},
        {"won and marked to resume",
         [](GameData& g) {
             // Continue stays true from GameInProgress here, and reading must turn it off because
             // a won game has nothing to resume.
             g.PokerCardOptionsLists = WonTable();
             g.GameStatus = GameStatus::Win;
         },
         {},
         GameStatus::Win,
         false},
        {"won, its dialog open",
         [](GameData& g) {
             g.PokerCardOptionsLists = WonTable();
             g.GameStatus = GameStatus::Clear;
             g.Continue = false;
         },
         {},
         GameStatus::Clear,
         false},
        {"cleared",
         [](GameData& g) {
             // An empty table is valid with the Clear status, and the full deal record saved
             // beside it must still come back.
             g.PokerCardOptionsLists.assign(13, {});
             g.GameStatus = GameStatus::Clear;
             g.Continue = false;
         },
         {},
         GameStatus::Clear,
         false},
        {"no game begun", [](GameData& g) { g = GameData(); }, {}, GameStatus::Clear, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        GameData game = GameInProgress(5);
        c.Change(game);
        game.SaveData();
        std::string document = StoredDocument("GameData");
        for (const std::string& element : c.Missing) document = WithoutElement(document, element);
        StoreDocument("GameData", document);
        Restart();

        // As above, the capture starts before the read that it watches.
        LogCapture log;
        const GameData& read = GameData::Instance();
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().Text;
        EXPECT_FALSE(GameData::TakeRejectedRecord());
        EXPECT_EQ(read.GameStatus, c.Status);
        EXPECT_EQ(read.Continue, c.Resumed);
        // The expected lists come from the changed game, so the reader may correct the status and
        // Continue but must not alter the cards.
        EXPECT_EQ(read.PokerCardOptionsLists, game.PokerCardOptionsLists);
        EXPECT_EQ(read.CardRecordList, game.CardRecordList);
        EXPECT_EQ(read.GameScore, game.GameScore);
        EXPECT_EQ(read.FlipCard, game.FlipCard);
        // An absent ScoreMode element leaves the default. The test treats any entry in Missing as
        // including ScoreMode, so a new case that omits other elements but keeps that one needs a
        // different condition here.
        EXPECT_EQ(read.ScoreMode, c.Missing.empty() ? game.ScoreMode : Scoring{});
    }
}

} // namespace
} // namespace corvella
