// The daily win in the real program: a daily game one card from won is seeded into the run's
// store, the trusted date comes from a local deal server's Date header, the last king goes
// up by a real drag, and the dialog and the calendar are read from the automation state.

#include "app/ScriptHarness.h"
#include "app/SeededStore.h"
#include "app/ServedTime.h"
#include "persist/GameData.h"
#include "persist/PermanentData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace corvella {

using namespace corvella::testing;

namespace {

// Seeds a daily game that lacks one card, runs the live program on it, plays that card and checks
// the JSON state that comes back. SeedStore must come before Launch, since the program resumes
// what the store holds, and Win needs the run that Launch leaves in the fixture. Launch either
// serves the date from a local server or goes without one, and that choice decides whether the win
// reaches the calendar. A test that launches more than once has to end the old run and clear its
// data first.
constexpr const char* Today = "2027-03-15T10:00:00Z";

class DailyWinScriptTest : public ScriptTest {
protected:
    // The daily game of March day, with every card up but the king of spades.
    void SeedStore(int day, int mark, int marchCount) {
        Position table;
        table.Columns = {"KS", "", "", "", "", "", ""};
        table.Foundations = {"AH 2H 3H 4H 5H 6H 7H 8H 9H TH JH QH KH", "AD 2D 3D 4D 5D 6D 7D 8D 9D TD JD QD KD",
                             "AC 2C 3C 4C 5C 6C 7C 8C 9C TC JC QC KC", "AS 2S 3S 4S 5S 6S 7S 8S 9S TS JS QS"};
        table.ScoreMode = Scoring::Vegas;
        SeedSavedGame(folder, table, [&](PermanentData& settings, GameData& game) {
            // A negative mark writes no entry at all, which is not the same as an entry holding 0.
            // The key is the tick count of the day's midnight.
            if (mark >= 0) settings.DailyDataDictionary[DateTime::FromParts(2027, 3, day).Ticks()] = mark;
            if (marchCount) settings.MonthDataDictionary[PermanentData::MonthKey(2027, 3)] = marchCount;
            game.GameScore = 208;
            // 187 s is 3 * 60 + 7, which the win dialog shows as 03:07. The 96 steps below become
            // 97 moves once the king is dragged.
            game.PlayTotalTime = 187;
            game.GameStep = 96;
            game.DailyGame = true;
            game.DailyGameTime = DateTime::FromParts(2027, 3, day, 0, 0, 0, DateTimeKind::Utc);
        });
    }

    // Returns void because the ASSERT macros and FAIL leave the function with a plain return.
    void Launch(bool trusted, const std::vector<std::string>& extra = {}) {
        std::vector<std::string> arguments;
        if (trusted) {
            ServedTime served = ServeTimeAndDeals(folder, Today);
            ASSERT_TRUE(served.Server);
            // Moved into the fixture so that the server outlives this block and can answer while
            // the program runs. Only Server is moved from, so Config is still good to read below.
            server = std::move(served.Server);
            arguments = Arguments("-", false);
            arguments.insert(arguments.end(), {"--config", served.Config.string()});
        } else {
            arguments = Arguments("-");
        }
        // Puts Today in place of the value after --utc, so both kinds of launch start from the
        // same day. Testing i + 1 against the size keeps the write in range when --utc comes last,
        // and copes with an empty list.
        for (size_t i = 0; i + 1 < arguments.size(); ++i)
            if (arguments[i] == "--utc") arguments[i + 1] = Today;
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        run = std::make_unique<LiveScriptRun>(arguments, folder / "stderr");
        ASSERT_TRUE(run->Running());
        if (trusted && !WaitForTrustedTime(*run)) FAIL() << Stderr();
    }

    // Pile 10 is the spades foundation, seeded up to the queen, so this one drag completes the
    // game. The longer step afterwards gives the win dialog time to open.
    void Win() {
        Do(R"({"cmd":"step","seconds":0.5})");
        Do(R"({"cmd":"drag","card":"KS","to":{"pile":10}})");
        Do(R"({"cmd":"step","seconds":2.5})");
    }
    json Do(const std::string& line) {
        // An answer without "ok" counts as a failure too. The check is an EXPECT, so the caller
        // still gets the answer and the script goes on.
        json answer = run->Command(line);
        EXPECT_TRUE(answer.value("ok", false)) << line << ": " << answer.dump();
        return answer;
    }
    json State() { return run->Command(R"({"cmd":"state"})")["state"]; }
    static bool Has(const json& panels, const char* name) {
        for (const json& panel : panels)
            if (panel == name) return true;
        return false;
    }
    // Gives -1 when no cell carries the day, so a missing day fails a comparison with a real mark
    // instead of passing for 0.
    static int MarkOf(const json& calendar, int day) {
        for (const json& cell : calendar["cells"])
            if (cell["day"] == day) return cell["mark"].get<int>();
        return -1;
    }

    // Declared before run, so it is destroyed after it: the program goes first and its server
    // last.
    std::unique_ptr<DealServer> server;
    std::unique_ptr<LiveScriptRun> run;
};

TEST_F(DailyWinScriptTest, TheFirstWinOnTheDayPutsItsCrownOnTheCalendar) {
    // The month starts at 9 with the 15th unmarked, so this win must bring the count to exactly
    // 10.
    SeedStore(15, -1, 9);
    Launch(true);
    Win();
    const json won = State();
    ASSERT_EQ(won["panels"].back(), "DailyChallengeWinPanel") << Stderr();
    EXPECT_EQ(won["texts"]["DailyChallengeWinPanel/PanelTransform/ThisGame/YourMoveText"], "Moves: 97");
    EXPECT_EQ(won["texts"]["DailyChallengeWinPanel/PanelTransform/ThisGame/YourTimeText"], "Time: 03:07");
    EXPECT_EQ(won["statistics"]["OneCardWonCounts"], 1);

    Do(R"({"cmd":"back"})"); // the back key goes to the calendar
    Do(R"({"cmd":"step","seconds":0.3})");
    EXPECT_TRUE(Has(State()["panels"], "DailyChallengeWinPanel")) << "until the crown starts to fly";
    Do(R"({"cmd":"step","seconds":2.5})");
    const json after = State();
    EXPECT_FALSE(Has(after["panels"], "DailyChallengeWinPanel"));
    ASSERT_TRUE(after["calendar"].is_object()) << Stderr();
    EXPECT_EQ(after["calendar"]["month"], 3);
    EXPECT_EQ(MarkOf(after["calendar"], 15), 1);
    EXPECT_EQ(after["calendar"]["count"], 10);
    EXPECT_EQ(after["calendar"]["cup"], 1);
    Do(R"({"cmd":"quit"})");
}

TEST_F(DailyWinScriptTest, WithoutTheTrustedTimeTheWinCountsButTheDayStaysUnmarked) {
    SeedStore(15, -1, 0);
    Launch(false);
    Win();
    json won = State();
    ASSERT_EQ(won["panels"].back(), "DailyChallengeWinPanel") << Stderr();
    EXPECT_EQ(won["statistics"]["OneCardWonCounts"], 1);
    Do(R"({"cmd":"click","panel":"DailyChallengeWinPanel","index":1})");
    Do(R"({"cmd":"step","seconds":0.5})");
    const json after = State();
    EXPECT_FALSE(Has(after["panels"], "DailyChallengeWinPanel"));
    EXPECT_TRUE(after["calendar"].is_null());
    // Uses value() because after is const, and [] with a missing key on a const object is
    // undefined. A missing alert thus fails the comparison as an empty text.
    EXPECT_EQ(after["texts"].value("AlertPanel/PanelTransform/DescText", ""),
              "Today's date could not be checked.\nPlease connect to the internet\nand try again.");
    Do(R"({"cmd":"quit"})");
}

// With CORVELLA_SCREENSHOTS naming a folder, the dialog is drawn there in English and
// Chinese, in portrait and landscape, for the docs.
TEST_F(DailyWinScriptTest, Screenshots) {
    const char* out = std::getenv("CORVELLA_SCREENSHOTS");
    if (!out) GTEST_SKIP() << "CORVELLA_SCREENSHOTS is not set";
    struct Shot {
        const char* Language;
        const char* Tag;
        const char* Size;
        const char* Orientation;
    };
    const Shot shots[] = {{"English", "en", "720x1280", "portrait"},
                          {"English", "en", "1280x720", "landscape"},
                          {"ChineseSimplified", "zh", "720x1280", "portrait"},
                          {"ChineseSimplified", "zh", "1280x720", "landscape"}};
    for (const Shot& shot : shots) {
        SCOPED_TRACE(std::string(shot.Tag) + " " + shot.Orientation);
        // The program has to go before its server and its data folder do. On the first pass both
        // pointers are null and the resets do nothing.
        run.reset();
        server.reset();
        fs::remove_all(folder / "data");
        SeedStore(15, -1, 0);
        Launch(true, {"--language", shot.Language, "--size", shot.Size});
        Win();
        Do(R"({"cmd":"step","seconds":1.5})");
        const std::string path =
            std::string(out) + "/dialog-DailyChallengeWinPanel-" + shot.Tag + "-" + shot.Orientation + ".png";
        Do(R"({"cmd":"screenshot","path":")" + path + R"("})");
        Do(R"({"cmd":"quit"})");
    }
}

} // namespace
} // namespace corvella
