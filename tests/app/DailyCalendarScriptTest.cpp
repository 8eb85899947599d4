// The daily challenge calendar in the real program: the trusted date comes from a local
// deal server's Date header (the device clock agrees, so nothing is refused as unbelievable),
// the record is seeded into the run's store before start, and the calendar is read from the
// automation state's "calendar" and driven by real taps.

#include "app/ScriptHarness.h"
#include "app/SeededStore.h"
#include "app/ServedTime.h"
#include "backends/sqlite/SqlitePrefs.h"
#include "core/DealSource.h"
#include "engine/Prefs.h"
#include "model/CardRecord.h"
#include "persist/PermanentData.h"
#include "persist/SaveDataHelper.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace corvella {

using namespace corvella::testing;

namespace {

// What a run starts with: the trusted date and the stored marks and month counts.
struct Seeded {
    // Used twice by Launch: for the date the server gives and for the program's own --utc clock,
    // so that the two agree.
    std::string Utc = "2027-03-15T10:00:00Z"; // a Monday; 1 March 2027 is a Monday too
    std::map<int, int> MarchMarks;            // day of March 2027 → mark
    std::map<int, int> FebruaryMarks;
    // Kept apart from the marks: a test can set a count without marking a single day. Zero writes
    // no entry at all.
    int MarchCount = 0;
    std::map<int, std::string> CachedDeals; // day of March 2027 → the deal the device holds
    // Handed to the program through its config file; the slow-answer case lowers it to 1.
    double DownloadTimeoutSeconds = 10;
};

// All 52 cards, from number 13 down to 1 with the four suits together: a fixed order that a test
// can recognise again in the running game.
std::vector<CardRecord> ReversedDeck() {
    std::vector<CardRecord> deal;
    for (int number = 13; number >= 1; --number)
        for (int suit = 0; suit < 4; ++suit) deal.push_back(CardRecord{number, static_cast<CardSuit>(suit)});
    return deal;
}

// Holds one running program and the server it talks to. Tests that go through several cases end
// both and call Launch again for each.
class DailyCalendarScriptTest : public ScriptTest {
protected:
    // The order matters: the store has to be filled before the program starts and reads it, and
    // the server must be up to give it the time. A failed assertion here leaves only this method,
    // not the test that called it.
    void Launch(const Seeded& seeded) {
        SeedStore(seeded);
        ServedTime served =
            ServeTimeAndDeals(folder, seeded.Utc,
                              ",\"DailyDownloadTimeoutSeconds\":" + std::to_string(seeded.DownloadTimeoutSeconds));
        ASSERT_TRUE(served.Server);
        server = std::move(served.Server);
        std::vector<std::string> arguments = Arguments("-", false);
        // Stops one short of the end, so the value after "--utc" is sure to exist, and overwrites
        // that value in place.
        for (size_t i = 0; i + 1 < arguments.size(); ++i)
            if (arguments[i] == "--utc") arguments[i + 1] = seeded.Utc;
        arguments.insert(arguments.end(), {"--config", served.Config.string()});
        run = std::make_unique<LiveScriptRun>(arguments, folder / "stderr");
        ASSERT_TRUE(run->Running());
        // The calendar depends on the trusted date, so no test goes on before the program has it.
        if (!WaitForTrustedTime(*run)) FAIL() << Stderr();
    }

    // The free function of the same name is hidden by this method, hence the qualified call
    // inside.
    void SeedStore(const Seeded& seeded) {
        // Marks are keyed by the ticks of the day's midnight and the count by its month. Cached
        // deals go in under the key for one-card draw, the same one the last test looks up.
        testing::SeedStore(folder, [&](PermanentData& settings) {
            for (const auto& [day, mark] : seeded.MarchMarks)
                settings.DailyDataDictionary[DateTime::FromParts(2027, 3, day).Ticks()] = mark;
            for (const auto& [day, mark] : seeded.FebruaryMarks)
                settings.DailyDataDictionary[DateTime::FromParts(2027, 2, day).Ticks()] = mark;
            if (seeded.MarchCount) settings.MonthDataDictionary[PermanentData::MonthKey(2027, 3)] = seeded.MarchCount;
            for (const auto& [day, deal] : seeded.CachedDeals)
                SaveDataHelper::SaveData(DailyChallengeKey(DayText(DateTime::FromParts(2027, 3, day)), DrawCount::One),
                                         std::string_view(deal));
        });
    }

    // A missing "ok" counts as a failure. The test carries on after it, with the command and the
    // whole answer in the message.
    json Do(const std::string& line) {
        json answer = run->Command(line);
        EXPECT_TRUE(answer.value("ok", false)) << line << ": " << answer.dump();
        return answer;
    }
    // A fresh snapshot each time: a value read before a tap or click does not change with it, so
    // tests ask again.
    json State() { return run->Command(R"({"cmd":"state"})")["state"]; }
    // Null while the calendar is closed.
    json Calendar() { return State()["calendar"]; }
    // Presses a button of the panel by its index. In these tests 0 closes, 2 goes a month back, 3
    // a month forward, 4 tells about the cups and 5 plays the selected day.
    json Click(int index) {
        return Do(R"({"cmd":"click","panel":"DailyChallengePanel","index":)" + std::to_string(index) + "}");
    }
    // Sends down and up at the same point, so the program itself has to find what lies there,
    // unlike Click, which names its button.
    void TapAt(int x, int y) {
        for (const char* phase : {"down", "up"})
            Do(std::string(R"({"cmd":"pointer","phase":")") + phase + R"(","x":)" + std::to_string(x) + R"(,"y":)" +
               std::to_string(y) + "}");
    }
    // The half second gives the panel time to open before the calendar is read.
    json OpenFromTable() {
        Do(R"({"cmd":"tap","node":"Bottom/BtnDaily"})");
        Do(R"({"cmd":"step","seconds":0.5})");
        return Calendar();
    }
    // Collects the days whose flag is true, in the order of the cells. Each cell has to carry the
    // flag, as a lookup in constant JSON does not add a missing key.
    static std::vector<int> Days(const json& calendar, const char* flag) {
        std::vector<int> days;
        for (const json& cell : calendar["cells"])
            if (cell[flag] == true) days.push_back(cell["day"].get<int>());
        return days;
    }
    // Both ends are included: Range(1, 15) gives fifteen days.
    static std::vector<int> Range(int first, int last) {
        std::vector<int> days;
        for (int day = first; day <= last; ++day) days.push_back(day);
        return days;
    }
    // Empty while no alert is shown, which lets a test wait for one by asking repeatedly.
    std::string AlertText() { return State()["texts"].value("AlertPanel/PanelTransform/DescText", ""); }

    // Declared before run and so destroyed after it: the program ends while its server is still
    // there.
    std::unique_ptr<DealServer> server;
    std::unique_ptr<LiveScriptRun> run;
};

// Nothing is seeded, so the counts are zero and the selection falls on today. Days 16 to 31 are
// shown but cannot be played.
TEST_F(DailyCalendarScriptTest, TheCurrentMonthShowsEveryDayAndOnlyTheDaysThatHaveComeArePlayable) {
    Launch({});
    EXPECT_TRUE(State()["calendar"].is_null()) << "closed";
    const json calendar = OpenFromTable();
    ASSERT_TRUE(calendar.is_object()) << Stderr();
    EXPECT_EQ(calendar["year"], 2027);
    EXPECT_EQ(calendar["month"], 3);
    EXPECT_EQ(calendar["today"], "2027-03-15");
    EXPECT_EQ(calendar["cells"].size(), 31u);
    EXPECT_EQ(Days(calendar, "playable"), Range(1, 15));
    EXPECT_EQ(calendar["selected"], 15);
    EXPECT_EQ(calendar["cup"], 0);
    EXPECT_EQ(calendar["count"], 0);
    const json texts = State()["texts"];
    EXPECT_EQ(texts["DailyChallengePanel/TopTransform/TitleText"], "Daily Challenge");
    EXPECT_EQ(texts["DailyChallengePanel/MiddleTransform/MonthTitle/MonthTitleText"], "March");
    EXPECT_EQ(texts["DailyChallengePanel/BottomTransform1/DateText"], "March 15, 2027");
    EXPECT_EQ(texts["DailyChallengePanel/BottomTransform1/NotOpenYetText"], "Not completed yet");
    EXPECT_EQ(texts["DailyChallengePanel/BtnPlay/PlayText"], "Play");
    EXPECT_EQ(texts["DailyChallengePanel/BottomTransform1/Progress1/ProcessBarText1"], "0 / 31");

    // Taps where the grid puts the days: day 1 under Monday of the first row, day 6 under
    // Saturday, day 7 back under Sunday on the second row. In portrait the layout unit is
    // a pixel; the grid's first place (Sunday of row 0) is at (66, 218), 98 across and 70
    // down per step. A day still to come does not take the selection.
    struct Tap {
        // With 1 March in column 1 of row 0, a place holds day 7 * row + column: column 6, row 1
        // is the 13th.
        int Column, Row;
        // The day selected after the tap, which is not always the one tapped.
        int Selected;
    };
    // Column 2, row 2 is the 16th and column 3, row 4 the 31st. Both are still to come, so the
    // 14th stays selected.
    const Tap taps[] = {{1, 0, 1}, {6, 0, 6}, {0, 1, 7}, {0, 2, 14}, {2, 2, 14}, {3, 4, 14}, {6, 1, 13}};
    for (const Tap& tap : taps) {
        SCOPED_TRACE("column " + std::to_string(tap.Column) + ", row " + std::to_string(tap.Row));
        TapAt(66 + 98 * tap.Column, 218 + 70 * tap.Row);
        const json after = Calendar();
        EXPECT_EQ(after["selected"], tap.Selected);
        // The cells must agree with the "selected" field, and no earlier selection may be left
        // over.
        EXPECT_EQ(Days(after, "selected"), std::vector<int>{tap.Selected});
    }

    // The same places after a turn to landscape, with the grid moved to the left.
    Do(R"({"cmd":"resize","width":1280,"height":720})");
    Do(R"({"cmd":"step","seconds":0.5})");
    // In landscape the first place is at (67, 220); one step to the right of it is day 1.
    TapAt(67 + 98, 220);
    EXPECT_EQ(Calendar()["selected"], 1);
    // Landscape has a date text of its own, in the second bottom part.
    EXPECT_EQ(State()["texts"]["DailyChallengePanel/BottomTransform2/DateText2"], "March 1, 2027");
    EXPECT_FALSE(State()["texts"].contains("DailyChallengePanel/BottomTransform1/DateText")) << "portrait part hidden";
}

// The preselection looks back from today for a day without a mark, and falls back to today if
// every day so far has one.
TEST_F(DailyCalendarScriptTest, ThePreselectedDayIsTheLatestPlayableDayNotYetCompleted) {
    struct Case {
        const char* Name;
        std::map<int, int> Marks;
        int Selected;
    };
    std::map<int, int> allDone;
    // Odd days get mark 2 and even days mark 1, so both values have to count as completed.
    for (int day = 1; day <= 15; ++day) allDone[day] = day % 2 + 1;
    std::map<int, int> allBut12 = allDone;
    // Stores a zero instead of leaving the day out: an entry alone does not make a day completed.
    allBut12[12] = 0;
    const Case cases[] = {{"nothing done", {}, 15}, {"all done", allDone, 15}, {"all but the 12th", allBut12, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The program ends first, then its server, and only then is the data folder with its store
        // removed, so each case starts from an empty record. On the first round there is nothing
        // to end.
        run.reset();
        server.reset();
        fs::remove_all(folder / "data");
        Seeded seeded;
        seeded.MarchMarks = c.Marks;
        Launch(seeded);
        const json calendar = OpenFromTable();
        ASSERT_TRUE(calendar.is_object());
        EXPECT_EQ(calendar["selected"], c.Selected);
        for (const json& cell : calendar["cells"]) {
            const int day = cell["day"].get<int>();
            // A day without a stored mark shows as 0.
            EXPECT_EQ(cell["mark"], c.Marks.count(day) ? c.Marks.at(day) : 0) << day;
        }
        // With all days done the 15th is selected and already marked, hence "Replay"; in the other
        // two cases the selected day is still open.
        const bool done = c.Marks.count(c.Selected) && c.Marks.at(c.Selected) != 0;
        EXPECT_EQ(State()["texts"]["DailyChallengePanel/BtnPlay/PlayText"], done ? "Replay" : "Play");
        EXPECT_EQ(State()["texts"]["DailyChallengePanel/BottomTransform1/NotOpenYetText"],
                  done ? "Completed" : "Not completed yet");
    }
}

// Only March and February can be shown. A step beyond either end brings an alert and leaves the
// month as it is.
TEST_F(DailyCalendarScriptTest, TheCalendarReachesBackExactlyOneMonthAndSaysSoAtEitherEnd) {
    Seeded seeded;
    seeded.FebruaryMarks = {{27, 1}, {28, 2}};
    Launch(seeded);
    OpenFromTable();
    Click(3);
    EXPECT_EQ(AlertText(), "Next month's challenges\naren't open yet.");
    // Back closes the alert alone; the calendar beneath it is still open on March.
    Do(R"({"cmd":"back"})");
    EXPECT_EQ(Calendar()["month"], 3);

    Click(2);
    json february = Calendar();
    EXPECT_EQ(february["year"], 2027);
    EXPECT_EQ(february["month"], 2);
    // Today stays the trusted date whatever month is shown.
    EXPECT_EQ(february["today"], "2027-03-15");
    // The whole of February lies in the past, so all 28 days can be played.
    EXPECT_EQ(Days(february, "playable"), Range(1, 28));
    // The 28th and 27th are marked, so the search back from the month's end stops at the 26th.
    EXPECT_EQ(february["selected"], 26) << "the latest day not completed";
    EXPECT_EQ(State()["texts"]["DailyChallengePanel/MiddleTransform/MonthTitle/MonthTitleText"], "February");

    Click(2);
    EXPECT_EQ(AlertText(), "Only last month's challenges\ncan still be played.");
    Do(R"({"cmd":"back"})");
    Click(3);
    EXPECT_EQ(Calendar()["month"], 3);
    // The selection is worked out anew for the month, not carried over from February's 26th.
    EXPECT_EQ(Calendar()["selected"], 15);
}

// Seeds the count without marking any day, so the cup is shown to follow the stored number and not
// the marks.
TEST_F(DailyCalendarScriptTest, TheCupFollowsTheMonthsCountAndItsInformationSaysWhatIsLeft) {
    struct Case {
        int Count;
        int Cup;
        // Null where only the count and the cup are checked.
        const char* Information;
    };
    // The cups come at 10, 20 and, for March, 31. The counts sit on both sides of each step; with
    // 12, the silver cup is 20 - 12 = 8 away and the gold one 31 - 12 = 19.
    const Case cases[] = {
        {0, 0, "10 more to go for the Bronze Cup.\n20 more to go for the Silver Cup.\n31 more to go for the Gold Cup."},
        {9, 0, nullptr},
        {10, 1, nullptr},
        {12, 1, "Bronze Cup earned!\n8 more to go for the Silver Cup.\n19 more to go for the Gold Cup."},
        {19, 1, nullptr},
        {20, 2, nullptr},
        {30, 2, nullptr},
        {31, 3, "Bronze Cup earned!\nSilver Cup earned!\nGold Cup earned!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Count);
        run.reset();
        server.reset();
        fs::remove_all(folder / "data");
        Seeded seeded;
        seeded.MarchCount = c.Count;
        Launch(seeded);
        const json calendar = OpenFromTable();
        ASSERT_TRUE(calendar.is_object());
        EXPECT_EQ(calendar["count"], c.Count);
        EXPECT_EQ(calendar["cup"], c.Cup);
        EXPECT_EQ(State()["texts"]["DailyChallengePanel/BottomTransform1/Progress1/ProcessBarText1"],
                  std::to_string(c.Count) + " / 31");
        if (!c.Information) continue;
        Click(4);
        EXPECT_EQ(AlertText(), c.Information);
    }
}

// Goes through both ways in and both ways out, checking after each that no panel is left open
// behind it.
TEST_F(DailyCalendarScriptTest, OpensFromTheTableAndFromTheNewGameDialogAndClosesByButtonOrBackKey) {
    Launch({});
    ASSERT_TRUE(OpenFromTable().is_object());
    EXPECT_EQ(State()["panels"].back(), "DailyChallengePanel");
    Click(0);
    EXPECT_TRUE(Calendar().is_null());
    EXPECT_EQ(State()["panels"], json::array({"NewGamePage"}));

    Do(R"({"cmd":"tap","node":"Bottom/BtnStart"})");
    Do(R"({"cmd":"step","seconds":0.5})");
    // This button of the new game dialog leads to the calendar, and the dialog closes as it does:
    // the panel list that follows no longer has it.
    Do(R"({"cmd":"click","panel":"NewGamePanel","index":4})");
    Do(R"({"cmd":"step","seconds":0.5})");
    ASSERT_TRUE(Calendar().is_object());
    EXPECT_EQ(State()["panels"], json::array({"NewGamePage", "DailyChallengePanel"}));
    Do(R"({"cmd":"back"})");
    EXPECT_TRUE(Calendar().is_null());
    EXPECT_EQ(State()["panels"], json::array({"NewGamePage"}));

    // Shown again, it is the same calendar opened on today.
    TapAt(66 + 98, 218);
    ASSERT_TRUE(OpenFromTable().is_object());
    // The tap just before fell where day 1 would be, but with the calendar closed, so it must not
    // show up as a selection.
    EXPECT_EQ(Calendar()["selected"], 15);
    EXPECT_EQ(State()["panels"], json::array({"NewGamePage", "DailyChallengePanel"}));
}

// Plays one day whose deal is already on the device and one whose deal has to be fetched.
TEST_F(DailyCalendarScriptTest, PlayingADayStartsThatDaysDailyDeal) {
    const std::string cached = CardRecordListToString(ReversedDeck());
    Seeded seeded;
    seeded.MarchMarks = {{12, 1}};
    seeded.CachedDeals = {{12, cached}};
    Launch(seeded);
    OpenFromTable();
    // Column 5 of row 1 is 7 + 5 = 12.
    TapAt(66 + 98 * 5, 218 + 70); // Friday 12 March
    EXPECT_EQ(Calendar()["selected"], 12);
    EXPECT_EQ(State()["texts"]["DailyChallengePanel/BtnPlay/PlayText"], "Replay");
    Click(5);
    Do(R"({"cmd":"step","seconds":0.5})");
    json state = State();
    EXPECT_TRUE(state["calendar"].is_null());
    EXPECT_EQ(state["game"]["DailyGame"], true);
    // Finding the text at position 0 means that the time begins with it, so whatever follows the
    // seconds does not matter.
    EXPECT_EQ(state["game"]["DailyGameTime"].get<std::string>().rfind("2027-03-12T00:00:00", 0), 0u)
        << state["game"]["DailyGameTime"];
    EXPECT_EQ(state["game"]["CardRecordListString"], cached) << "the replay deals the deal the device holds";

    // Today's deal is not on the device: it is asked of the deal store.
    Do(R"({"cmd":"step","seconds":3})"); // the deal flies out first
    // Forgets what the program asked for earlier, so that only requests from here on are counted.
    server->ClearRequests();
    const json again = OpenFromTable();
    ASSERT_TRUE(again.is_object()) << State().dump();
    Click(5);
    // At most 200 rounds, or 10 seconds of program time, ending at the first request of any kind.
    for (int tries = 0; tries < 200 && server->Requests().size() < 1; ++tries) {
        Do(R"({"cmd":"step","seconds":0.05})");
        // The request travels between two processes, so real time has to pass as well as the
        // program's own.
        usleep(5000);
    }
    std::vector<std::string> deals;
    // Picks out the requests for deals, so that a request for anything else does not count.
    for (const ServedRequest& request : server->Requests())
        if (request.Path.rfind("/data2/data1/", 0) == 0) deals.push_back(request.Path);
    EXPECT_EQ(deals.size(), 1u);
}

// Whatever goes wrong with the download, the player gets an alert, no daily game starts and the
// day's place in the store stays empty.
TEST_F(DailyCalendarScriptTest, ADailyDealThatDoesNotComeOrCannotBeReadShowsTheDataErrorAndIsNotKept) {
    struct Case {
        const char* Name;
        // Changes the one switch that makes the server fail in the way the case is named.
        std::function<void(DealServerSwitches&)> Misbehave;
    };
    // The last case answers after 3000 ms, well past the 1 second the program is given below.
    const Case cases[] = {
        {"an unreadable deal text", [](DealServerSwitches& s) { s.Body = BodyMode::Malformed; }},
        {"an empty answer", [](DealServerSwitches& s) { s.Body = BodyMode::Empty; }},
        {"a server error", [](DealServerSwitches& s) { s.Deals.Status = 500; }},
        {"an answer slower than the time-out", [](DealServerSwitches& s) { s.Deals.LatencyMs = 3000; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        fs::remove_all(folder / "data");
        Seeded seeded;
        seeded.DownloadTimeoutSeconds = 1;
        Launch(seeded);
        DealServerSwitches switches;
        // A tick is 100 ns, so dividing by ten million gives whole seconds since 1970: 1805104800
        // for the seeded time. It goes into the new switches so that the server keeps to that
        // date.
        switches.FixedDate =
            (DateTime::FromXmlText(seeded.Utc)->Ticks() - DateTime::FromParts(1970, 1, 1).Ticks()) / 10'000'000;
        c.Misbehave(switches);
        // Comes after Launch, which needs a server that still behaves to get the trusted time.
        server->SetSwitches(switches);
        OpenFromTable();
        Click(5); // today, 15 March: not on the device
        std::string alert;
        // Up to 400 rounds, 20 seconds of program time, with a short real pause in each for the
        // server's answer or the time-out to take effect.
        for (int tries = 0; tries < 400 && alert.empty(); ++tries) {
            run->Command(R"({"cmd":"step","seconds":0.05})");
            usleep(5000);
            alert = AlertText();
        }
        EXPECT_NE(alert.find("could not be"), std::string::npos) << "the player is told: " << alert;
        EXPECT_EQ(State()["game"]["DailyGame"], false) << "no daily game was started";
        // The program has to be gone before its store file is opened below, so that what is read
        // is what it left behind.
        run->Command(R"({"cmd":"quit"})");
        run.reset();
        server.reset();

        PrefsOpenResult store = OpenSqlitePrefs((folder / "data" / "prefs.sqlite3").string());
        // The same key that SeedStore writes a cached deal under, so a deal kept for today would
        // be found here.
        EXPECT_FALSE(store.Store->Exists(DailyChallengeKey(DayText(DateTime::FromParts(2027, 3, 15)), DrawCount::One)))
            << "nothing is kept for that day";
    }
}

} // namespace
} // namespace corvella
