// The game's dialogs end to end: games won and lost in the real program, through its dialogs.

#include "app/ScriptHarness.h"
#include "backends/sqlite/SqlitePrefs.h"
#include "core/TableFixture.h"

#include "engine/Prefs.h"
#include "engine/RunContext.h"
#include "persist/GameData.h"
#include "persist/PermanentData.h"
#include "persist/StatisticsData.h"
#include "persist/Storage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvella {

using namespace corvella::testing;

namespace {

// Writes a chosen position into the run's store, plays a script of commands against the real
// program and checks the answers by their place in the script. A SavedGame describes the position,
// Seed turns it into saved records, and Play then starts the program that resumes it. Seeding has
// to be finished before Play, and a test that plays several times clears the data folder between
// runs. Answers line up with commands, so adding a command to a script shifts the indexes read
// after it.
struct SavedTables : TableTest {
    using TableTest::SavedTable;
};

// A game to resume, written into the run's store before the program starts.
struct SavedGame {
    Position Table;
    int Score = 0;
    int Seconds = 0;
    int Moves = 0;
    bool WinDeal = false;
    std::vector<CardRecord> Deal; // the deal record a replay deals
    int WinStreak = 0;            // draw one's
};

// Builds 13 * 4 = 52 records, kings first and aces last, with the four suits together at each
// number. The order is fixed, so a later deal can be compared with it as a string.
std::vector<CardRecord> FixedDeal() {
    std::vector<CardRecord> deal;
    for (int number = 13; number >= 1; --number) {
        for (int suit = 0; suit < 4; ++suit) deal.push_back(CardRecord{number, static_cast<CardSuit>(suit)});
    }
    return deal;
}

// Holds 51 cards: three full suits and the spades up to the queen. Tests use the entries by index,
// so the short suit has to stay last.
const char* AllUpButTheKingOfSpades[4] = {"AH 2H 3H 4H 5H 6H 7H 8H 9H TH JH QH KH",
                                          "AD 2D 3D 4D 5D 6D 7D 8D 9D TD JD QD KD",
                                          "AC 2C 3C 4C 5C 6C 7C 8C 9C TC JC QC KC",
                                          "AS 2S 3S 4S 5S 6S 7S 8S 9S TS JS QS"};

class GameDialogsScriptTest : public ScriptTest {
protected:
    // Fills the store through the game's own records, so the saved form is the one the program
    // reads. The using line in SavedTables makes the fixture's table builder callable from here.
    void Seed(const SavedGame& saved) {
        // SQLite creates a missing database file but not a missing folder, so the folder comes
        // first.
        fs::create_directories(folder / "data");
        PrefsOpenResult store = OpenSqlitePrefs((folder / "data" / "prefs.sqlite3").string());
        ASSERT_TRUE(store.Store) << store.Error;
        RunContext seeding; // the records as a first start of the game finds them
        // Storage gets a bare pointer while the local result keeps ownership. The context is
        // declared after the store and so is destroyed before it.
        Storage::Current().Store = store.Store.get();

        PermanentData& settings = PermanentData::Instance();
        settings.FirstPlayGame = true;
        settings.Launch = 0; // this start is the first: no greeting dialog
        settings.Save();
        StatisticsData& statistics = StatisticsData::Instance();
        statistics.OneCardWinStreak = saved.WinStreak;
        statistics.Save();
        GameData& game = GameData::Instance();
        // The draw and score modes are set before Init, and the state of play after it, so that
        // nothing Init does can overwrite the score, time, moves or table.
        game.Draw3Card = saved.Table.Draw;
        game.ScoreMode = saved.Table.ScoreMode;
        game.Init();
        game.StartGameDrawStatus = saved.Table.Draw;
        game.GameScore = saved.Score;
        game.PlayTotalTime = saved.Seconds;
        game.GameStep = saved.Moves;
        game.WinDeal = saved.WinDeal;
        game.CardRecordList = saved.Deal;
        game.GameStatus = GameStatus::Playing;
        game.Continue = true;
        game.PokerCardOptionsLists = SavedTables::SavedTable(saved.Table);
        game.SaveData();
        // Flushed before the store closes at the end of this function, as the program opens the
        // same file next.
        EXPECT_TRUE(store.Store->Flush());
    }

    // Describes a game with no move left. The winDeal flag only marks what kind of deal it was;
    // the table is the same either way.
    static SavedGame Lost(bool winDeal) {
        SavedGame saved;
        // No card can move: the fours that 5D and 5S wait for lie face down under 5D.
        saved.Table.Stock = "5S";
        // The foundations wait for 4D, KC and 4S, all face down here, and hearts are complete. The
        // six empty columns do not help, since neither five is a king. With 31 cards up, 20 here
        // and 5S in the stock, the deck is whole at 52.
        saved.Table.Columns = {
            "#KC #4D #6D #7D #8D #9D #TD #JD #QD #KD #4S #6S #7S #8S #9S #TS #JS #QS #KS 5D", "", "", "", "", "", ""};
        saved.Table.Foundations = {AllUpButTheKingOfSpades[0], "AD 2D 3D", "AC 2C 3C 4C 5C 6C 7C 8C 9C TC JC QC",
                                   "AS 2S 3S"};
        // The deal does not match the table above and need not: the table is what the program
        // resumes, the deal is what a replay lays out.
        saved.Deal = FixedDeal();
        saved.WinDeal = winDeal;
        // Starts above zero so that a broken streak shows as a change from 3 to 0.
        saved.WinStreak = 3;
        return saved;
    }
};

TEST_F(GameDialogsScriptTest, AWonStandardGameGetsItsBonusAndRecordsAndTheNextGameIsCounted) {
    SavedGame saved;
    saved.Table.Columns = {"KS", "", "", "", "", "", ""};
    saved.Table.Foundations = {AllUpButTheKingOfSpades[0], AllUpButTheKingOfSpades[1], AllUpButTheKingOfSpades[2],
                               AllUpButTheKingOfSpades[3]};
    // In standard scoring the king adds 10 and the time bonus is 700000 / 140 = 5000, so 490 + 10
    // + 5000 gives the 5500 expected below. The 89 moves become 90 with the drag.
    saved.Score = 490;
    saved.Seconds = 140;
    saved.Moves = 89;
    Seed(saved);
    ScriptRun run = Play({
        R"({"cmd":"step","seconds":0.5})",
        R"({"cmd":"drag","card":"KS","to":{"pile":10}})",
        R"({"cmd":"step","seconds":2.5})",
        R"({"cmd":"state"})",
        R"({"cmd":"click","panel":"WinPanel","index":1})",
        R"({"cmd":"step","seconds":1.5})",
        R"({"cmd":"state"})",
        R"({"cmd":"quit"})",
    });
    ASSERT_EQ(run.ExitCode, 0) << Stderr();
    // Asserted before any indexing: the state after the win is answer 3 and the state after the
    // new deal is answer 6.
    ASSERT_EQ(run.Answers.size(), 8u) << run.Raw;
    for (const json& answer : run.Answers) EXPECT_TRUE(answer.value("ok", false)) << answer.dump();

    const json& won = run.Answers[3]["state"];
    EXPECT_EQ(won["panels"].back(), "WinPanel");
    EXPECT_EQ(won["texts"]["WinPanel/PanelTransform/ThisGame/YourScoreText"], "Score: 5500");
    EXPECT_EQ(won["texts"]["WinPanel/PanelTransform/ThisGame/YourTimeText"], "Time: 00:02:20");
    EXPECT_EQ(won["texts"]["WinPanel/PanelTransform/ThisGame/YourMoveText"], "Moves: 90");
    EXPECT_EQ(won["texts"]["WinPanel/PanelTransform/Best/BestScoreText"], "Score: 5500");
    EXPECT_TRUE(won["texts"].contains("WinPanel/PanelTransform/RecordImage/Label")) << "a new record";
    const json& statistics = won["statistics"];
    EXPECT_EQ(statistics["OneCardWonCounts"], 1);
    EXPECT_EQ(statistics["OneCardWinStreak"], 1);
    EXPECT_EQ(statistics["OneCardStandardHighScore"], 5500);
    EXPECT_EQ(statistics["OneCardBestTime"], 140);
    EXPECT_EQ(statistics["OneCardBestStep"], 90);

    const json& next = run.Answers[6]["state"];
    EXPECT_EQ(next["status"], "Playing");
    EXPECT_EQ(next["panels"], json::array({"NewGamePage"}));
    EXPECT_EQ(next["statistics"]["OneCardPlayCounts"], 1);
    EXPECT_EQ(next["game"]["GameScore"], 0);
    // A fresh deal puts 1 + 2 + ... + 7 = 28 cards in the columns, which leaves 52 - 28 = 24.
    EXPECT_EQ(next["piles"]["stock"].size(), 24u);
}

TEST_F(GameDialogsScriptTest, ALostGameIsReplayedOrLeftForANewOneAndEitherBreaksTheStreak) {
    const std::string fixedDeal = CardRecordListToString(FixedDeal());
    // The index is both the button clicked and the expected outcome: 1 replays the deal, 2 deals a
    // new one.
    for (int index : {1, 2}) {
        SCOPED_TRACE(index == 1 ? "replay" : "new game");
        fs::remove_all(folder / "data");
        Seed(Lost(false));
        ScriptRun run = Play({
            R"({"cmd":"step","seconds":0.5})",
            R"({"cmd":"tap","node":"Bottom/BtnHint"})",
            R"({"cmd":"step","seconds":0.5})",
            R"({"cmd":"state"})",
            R"({"cmd":"click","panel":"GameOverPanel","index":)" + std::to_string(index) + "}",
            R"({"cmd":"step","seconds":1.5})",
            R"({"cmd":"state"})",
            R"({"cmd":"quit"})",
        });
        ASSERT_EQ(run.ExitCode, 0) << Stderr();
        ASSERT_EQ(run.Answers.size(), 8u) << run.Raw;
        const json& lost = run.Answers[3]["state"];
        EXPECT_EQ(lost["panels"].back(), "GameOverPanel");
        // The streak is still whole while the dialog is open. It drops to 0 only in the state read
        // after a button is clicked.
        EXPECT_EQ(lost["statistics"]["OneCardWinStreak"], 3);
        EXPECT_TRUE(run.Answers[4]["ok"].get<bool>()) << run.Answers[4].dump();

        const json& after = run.Answers[6]["state"];
        EXPECT_EQ(after["status"], "Playing");
        EXPECT_EQ(after["panels"], json::array({"NewGamePage"}));
        EXPECT_EQ(after["statistics"]["OneCardWinStreak"], 0);
        EXPECT_EQ(after["statistics"]["OneCardPlayCounts"], 1);
        EXPECT_EQ(after["game"]["WinDeal"], false);
        // Checks both ways: for index 1 the deal string must equal the seeded one, for index 2 it
        // must differ.
        EXPECT_EQ(after["game"]["CardRecordListString"] == fixedDeal, index == 1) << "only the replay keeps the deal";
        EXPECT_EQ(after["piles"]["columns"][0].back()["card"] == "AC", index == 1);
    }
}

TEST_F(GameDialogsScriptTest, ANewGameAfterALostWinnableDealIsAWinnableDeal) {
    Seed(Lost(true));
    ScriptRun run = Play({
        R"({"cmd":"step","seconds":0.5})",
        R"({"cmd":"tap","node":"Bottom/BtnHint"})",
        R"({"cmd":"step","seconds":0.5})",
        R"({"cmd":"click","panel":"GameOverPanel","index":2})",
        R"({"cmd":"step","seconds":2.5})",
        R"({"cmd":"state"})",
        R"({"cmd":"quit"})",
    });
    ASSERT_EQ(run.ExitCode, 0) << Stderr();
    ASSERT_EQ(run.Answers.size(), 7u) << run.Raw;
    EXPECT_TRUE(run.Answers[3]["ok"].get<bool>()) << run.Answers[3].dump();
    const json& after = run.Answers[5]["state"];
    EXPECT_EQ(after["status"], "Playing");
    EXPECT_EQ(after["game"]["WinDeal"], true);
    // The flag alone would also hold if the lost deal were simply laid out again, so the record
    // has to differ as well.
    EXPECT_NE(after["game"]["CardRecordListString"], CardRecordListToString(FixedDeal()));
    EXPECT_EQ(after["statistics"]["OneCardWinStreak"], 0);
    EXPECT_EQ(after["statistics"]["OneCardPlayCounts"], 1);
}

TEST_F(GameDialogsScriptTest, TwoTapsOnTheTableCollectWhenTheirVirtualTimesAreCloseEnough) {
    // The Ace of hearts alone on the table; every other card in the stock, where a collect
    // cannot reach.
    SavedGame saved;
    // Joins the four suits and KS into all 52 cards, then erases the first three characters, "AH
    // ", so the ace is not in the stock as well as in the column.
    for (const char* suit : AllUpButTheKingOfSpades) saved.Table.Stock += std::string(suit) + " ";
    saved.Table.Stock += "KS";
    saved.Table.Stock.erase(0, 3);
    saved.Table.Columns = {"AH", "", "", "", "", "", ""};
    saved.Deal = FixedDeal();
    const std::string tableDown = R"({"cmd":"pointer","phase":"down","x":360,"y":900})";
    const std::string tableUp = R"({"cmd":"pointer","phase":"up","x":360,"y":900})";
    struct Case {
        const char* What;
        std::vector<std::string> Taps;
        bool Collected;
    };
    // The names count the three frames as 0.05 s: 0.2 + 0.05 = 0.25 s still collects and 0.3 +
    // 0.05 = 0.35 s does not, so the limit lies between them.
    const Case cases[] = {
        {"double_tap_background", {R"({"cmd":"double_tap_background"})"}, true},
        // Each pointer command runs a frame after it: the clicks are 0.2 s and three frames apart.
        {"taps 0.25 s apart", {tableDown, tableUp, R"({"cmd":"step","seconds":0.2})", tableDown, tableUp}, true},
        {"taps 0.35 s apart", {tableDown, tableUp, R"({"cmd":"step","seconds":0.3})", tableDown, tableUp}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // All cases share one folder, so each has to start from a newly seeded store and not from
        // what the last run saved.
        fs::remove_all(folder / "data");
        Seed(saved);
        std::vector<std::string> lines = {R"({"cmd":"step","seconds":0.5})"};
        lines.insert(lines.end(), c.Taps.begin(), c.Taps.end());
        lines.push_back(R"({"cmd":"step","seconds":1})");
        lines.push_back(R"({"cmd":"state"})");
        ScriptRun run = Play(lines);
        ASSERT_EQ(run.ExitCode, 0) << Stderr();
        // Also guards the back() below, which is undefined on an empty list.
        ASSERT_EQ(run.Answers.size(), lines.size()) << run.Raw;
        for (const json& answer : run.Answers) EXPECT_TRUE(answer.value("ok", false)) << answer.dump();
        const json& piles = run.Answers.back()["state"]["piles"];
        // Compares two truths, so the slow taps pass only if the ace has not gone up to the first
        // foundation.
        EXPECT_EQ(piles["foundations"][0] == json::array({"AH"}), c.Collected) << piles.dump();
    }
}

} // namespace
} // namespace corvella
