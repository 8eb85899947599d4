/*
 * Checks how the TimeHelper gets a trusted date from the Date header of its probes and what it
 * does with it. A TimeWorld supplies the network answers and a virtual clock; running frames
 * drives the requests, pauses and retries, and the tests then read the recorded requests,
 * SyncSuccess and Now. One test replaces the fake network with curl and a loopback server, and one
 * checks the window of believable dates by itself. The last test follows a success into the
 * pruning of old daily records. Rules and settings have to be in place before the first frame,
 * which starts a series.
 */
#include "backends/curl/CurlHttp.h"
#include "daily/HttpDate.h"
#include "daily/ServerTimeWindow.h"
#include "daily/TimeFixture.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <set>

namespace corvella::testing {
namespace {

// Matches the default step of TimeWorld::Frame and Run, so the tolerances below can be counted in
// frames.
constexpr double FrameSeconds = 1.0 / 60;

// Returns -1 when the address has no query, which the range check in the tests then refuses. The 3
// skips the length of the marker itself.
int QueryOf(const RecordingHttp::Sent& sent) {
    size_t at = sent.Url.find("?t=");
    return at == std::string::npos ? -1 : std::stoi(sent.Url.substr(at + 3));
}

// Signed: negative when the second time is the earlier one. It compares plain ticks, so the two
// kinds are not converted to each other.
double SecondsBetween(DateTime from, DateTime to) {
    return static_cast<double>(to.Ticks() - from.Ticks()) / static_cast<double>(DateTime::TicksPerSecond);
}

using TimeHelperTest = TimeTest;

TEST_F(TimeHelperTest, SevenFailuresWalkTheProbesWithPausesThenStayIdleUntilTheNetErrorAlertCloses) {
    TimeWorld world;
    world.fake.AddRule({"", Failure(), 0, true});
    // Seven attempts with six pauses of 0.3 s take about two seconds, so ten leave ample room for
    // an eighth to show up.
    world.Run(10);

    const auto& sent = world.Requests();
    ASSERT_EQ(sent.size(), 7u);
    // The probes are taken in turn and start over after the fourth, so attempts five to seven go
    // to the first three again.
    const int order[] = {0, 1, 2, 3, 0, 1, 2};
    std::set<int> queries;
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(TimeWorld::ProbeOf(sent[i]), TestProbes[static_cast<size_t>(order[i])]) << i;
        int query = QueryOf(sent[i]);
        EXPECT_TRUE(query >= 0 && query < 10000) << sent[i].Url;
        queries.insert(query);
        if (i > 0) {
            // The answer comes one frame after the request and the retry is asked for one frame
            // later; the 0.3 s pause is counted from there.
            double gap = sent[i].At - sent[i - 1].At;
            EXPECT_GE(gap, 0.3) << i;
            // The third frame is for the end of the pause, which is noticed at the next frame
            // boundary; the 1e-9 covers rounding in the summed frame times.
            EXPECT_LE(gap, 0.3 + 3 * FrameSeconds + 1e-9) << i;
        }
    }
    // Random numbers may repeat, so the test asks for more than one distinct value and not for
    // seven.
    EXPECT_GT(queries.size(), 1u) << "every attempt draws its own query number";
    EXPECT_FALSE(world.helper->SyncSuccess());
    EXPECT_EQ(world.helper->getServerTimeTryCount, 7);

    world.Run(60);
    EXPECT_EQ(world.Requests().size(), 7u) << "no attempt after the seventh failure";

    // Closing the DailyNetError alert starts a fresh series at the first probe, at once.
    AlertPanel* alert = AlertPanel::Instance();
    ASSERT_NE(alert, nullptr);
    alert->Show(AlertPanelDesc::DailyNetError);
    alert->OnClick();
    // No frame has run since the click, so the eighth request went out within OnClick itself,
    // without a pause.
    ASSERT_EQ(world.Requests().size(), 8u);
    EXPECT_EQ(TimeWorld::ProbeOf(world.Requests()[7]), TestProbes[0]);
    world.Run(10);
    // A full second series of seven on top of the first: the closed alert resets the count of
    // tries as well as the probe.
    EXPECT_EQ(world.Requests().size(), 14u);
    EXPECT_FALSE(world.helper->SyncSuccess());
}

TEST_F(TimeHelperTest, AProbeThatTimesOutIsFollowedByTheNextOneAfterThePause) {
    TimeWorld world;
    // The fake counts its delay in polls, one for each frame: 420 / 60 = 7 seconds.
    constexpr int SevenSecondsOfPolls = 420;
    world.fake.AddRule({TestProbes[0], Failure(HttpError::Timeout), SevenSecondsOfPolls, true});
    // The world's build day is 31 January 2020, thirty days before the device's start, so this
    // date still lies within the year after it and is believed.
    world.fake.AddRule({TestProbes[1], DateAnswer("Wed, 06 Jan 2021 08:00:00 GMT"), 0, true});
    world.Run(9);

    const auto& sent = world.Requests();
    // Two requests and no more: the success of the second ends the series well before the nine
    // seconds are over.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(TimeWorld::ProbeOf(sent[1]), TestProbes[1]);
    double gap = sent[1].At - sent[0].At;
    // Seven seconds until the timeout plus the pause of 0.3.
    EXPECT_GE(gap, 7.3);
    EXPECT_LE(gap, 7.3 + 3 * FrameSeconds + 1e-9);
    EXPECT_TRUE(world.helper->SyncSuccess());
    EXPECT_EQ(world.helper->Now().Date(), DateTime::FromParts(2021, 1, 6));
}

// A loopback server whose "/time" answers with a fixed Date header.
class DateServer {
public:
    explicit DateServer(std::string date) {
        // The date is captured by value because the handler runs on the server's thread, long
        // after the constructor's parameter is gone.
        server.Get("/time", [date](const httplib::Request& request, httplib::Response& response) {
            response.set_header("Date", date);
            response.set_content(request.has_param("t") ? "ok" : "no query", "text/plain");
        });
        // The system picks a free port, so runs side by side do not collide. Binding comes before
        // the thread starts, which makes the port known to Url at once.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        // Waits up to a second for the listening thread, so that neither a request nor the
        // destructor's stop comes before the server runs.
        for (int i = 0; i < 500 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ~DateServer() {
        // Stopping makes listen_after_bind return; without it the join would wait for ever, and
        // destroying a thread not yet joined would end the program.
        server.stop();
        thread.join();
    }
    DateServer(const DateServer&) = delete;
    DateServer& operator=(const DateServer&) = delete;
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/time"; }

private:
    httplib::Server server;
    int port = -1;
    std::thread thread;
};

TEST_F(TimeHelperTest, TheDateHeaderDatesTheDayInUtcWhateverTheDevicesZone) {
    DateServer server("Sun, 01 Mar 2020 23:30:00 GMT");
    const DateTime utc = DateTime::FromParts(2020, 3, 1, 23, 30, 0, DateTimeKind::Utc);
    // Ten and fourteen hours east the device already shows 2 March; five and twelve hours
    // west it still shows 1 March.
    for (int offset : {600, 840, -300, -720}) {
        // Declared before the world, and so destroyed after it, because the world's recorder holds
        // a reference to this network.
        std::unique_ptr<Http> network = MakeCurlHttp();
        TimeWorld world(network.get(), utc, offset);
        // The world's constructor has just set the four test probes; this has to replace them
        // before the first frame sends a request.
        GameSettings::Current().HttpGetTimeUrl = {server.Url()};
        world.Frame();
        ASSERT_TRUE(world.FramesUntil([&] { return world.helper->SyncSuccess(); })) << offset;

        DateTime now = world.helper->Now();
        EXPECT_EQ(now.Kind(), DateTimeKind::Utc) << offset;
        EXPECT_EQ(now.Date(), DateTime::FromParts(2020, 3, 1)) << offset;
        // Real time spent on the socket does not count: the waiting frames have zero length, so
        // the virtual clock has moved by the single frame above, about 0.017 s.
        EXPECT_NEAR(SecondsBetween(utc, now), 0, 0.05) << offset;
        // A search from the end limited to position 0 is a test for the prefix.
        EXPECT_EQ(world.Requests().front().Url.rfind(server.Url() + "?t=", 0), 0u);
    }
}

TEST_F(TimeHelperTest, NowRunsOnTheMonotonicCounterNotTheDeviceClock) {
    TimeWorld world;
    const DateTime server = DateTime::FromParts(2021, 1, 4, 10, 0, 0, DateTimeKind::Utc);
    // Thirty polls are half a second of frames, which leaves time to move the device clock while
    // the request is under way.
    world.fake.AddRule({"", DateAnswer("Mon, 04 Jan 2021 10:00:00 GMT"), 30, true});
    EXPECT_EQ(world.helper->Now().Kind(), DateTimeKind::Local) << "the device time until synchronised";

    // The device clock moves two minutes forward while the synchronisation runs: that much is
    // taken off the trusted clock, once.
    world.Run(10 * FrameSeconds);
    world.clock.MoveDeviceClock(120);
    world.Run(40 * FrameSeconds);
    ASSERT_TRUE(world.helper->SyncSuccess());
    DateTime atSuccess = world.helper->Now();
    // Now stands 120 s behind the server's time plus what has passed since the answer. A third of
    // a second after it the difference is about -119.67, and adding 120 gives 0.33.
    double sinceAnswer = SecondsBetween(server, atSuccess) + 120;
    EXPECT_GE(sinceAnswer, 0);
    EXPECT_LT(sinceAnswer, 0.5);

    // After the success, moving the device clock changes nothing; the counter moves Now.
    world.clock.MoveDeviceClock(86400);
    // No frame has run in between, so even a whole day added to the device clock must leave Now
    // where it was.
    EXPECT_NEAR(SecondsBetween(atSuccess, world.helper->Now()), 0, 1e-3);
    world.Run(10);
    EXPECT_NEAR(SecondsBetween(atSuccess, world.helper->Now()), 10, 1e-3);
}

TEST_F(TimeHelperTest, AFailureOfAnOverlappingSeriesLeavesTheTrustedClockInPlace) {
    TimeWorld world;
    // The first series' request succeeds late; the second series (the alert closed meanwhile)
    // fails after it.
    world.fake.AddRule({"", DateAnswer("Mon, 04 Jan 2021 10:00:00 GMT"), 30, false});
    world.fake.AddRule({"", Failure(), 40, true});
    world.Frame();
    world.Run(5 * FrameSeconds);
    // Starts the second series while the first request is still waiting. Its failure comes about
    // 40 polls from here, after the first one's success at 30.
    world.helper->CheckTime();
    // Long enough for a pause and a retry, so a third request would be seen if the late failure
    // had asked for one.
    world.Run(2);

    EXPECT_TRUE(world.helper->SyncSuccess());
    EXPECT_FALSE(world.helper->canTry);
    EXPECT_EQ(world.Requests().size(), 2u);
    EXPECT_EQ(world.helper->Now().Date(), DateTime::FromParts(2021, 1, 4));
}

DateTime Utc(int year, int month, int day, int hour = 0, int minute = 0) {
    return DateTime::FromParts(year, month, day, hour, minute, 0, DateTimeKind::Utc);
}

TEST(ServerTimeWindowTest, BelievesDatesFromTheBuildDayToAYearAfterItOrToTheDeviceClock) {
    const DateTime build = Utc(2026, 12, 25);
    struct Case {
        const char* What;
        DateTime Device;
        DateTime Server;
        bool Believed;
    };
    // The lower limit hangs on the build day alone, with one day of grace. The upper one is the
    // later of a year after the build and the device's date, again with a day of grace, but a
    // device set far ahead cannot push it centuries away: the rows for 2426 refuse that date and
    // still accept one twenty years after the build.
    const Case cases[] = {
        {"today", Utc(2026, 12, 25, 18), Utc(2026, 12, 25, 18, 5), true},
        {"the day before the build (the build machine's clock)", Utc(2026, 12, 25), Utc(2026, 12, 24), true},
        {"before that", Utc(2026, 12, 25), Utc(2026, 12, 23, 23, 59), false},
        {"fifty years back", Utc(2026, 12, 25), Utc(1976, 12, 25), false},
        {"the year 9999", Utc(2026, 12, 25), DateTime(DateTime::MaxTicks, DateTimeKind::Utc), false},
        {"a year after the build", Utc(2026, 12, 25), Utc(2027, 12, 26), true},
        {"past a year after the build", Utc(2026, 12, 25), Utc(2027, 12, 27), false},
        {"a device set to 2001, a real date after the build", Utc(2001, 1, 1), Utc(2027, 6, 1), true},
        {"a device set to 2001, its own date", Utc(2001, 1, 1), Utc(2001, 1, 1), false},
        {"an old build on a right device", Utc(2031, 5, 1, 10), Utc(2031, 5, 1, 23), true},
        {"an old build, a day past the device", Utc(2031, 5, 1, 10), Utc(2031, 5, 2, 11), false},
        {"a device set centuries ahead, its own date", Utc(2426, 1, 1), Utc(2426, 1, 1), false},
        {"a device set centuries ahead, twenty years after the build", Utc(2426, 1, 1), Utc(2046, 12, 25), true},
    };
    for (const Case& c : cases) {
        // Both arguments have the same type, so the compiler would not notice a swap: the device's
        // time comes first, the build date second.
        ServerTimeWindow window = BelievableServerTimes(c.Device, build);
        EXPECT_EQ(window.Contains(c.Server), c.Believed) << c.What << ": " << window.Describe();
    }
}

TEST_F(TimeHelperTest, AnUnbelievableDateIsAFailedAttemptAndTheSeriesGoesOn) {
    TimeWorld world; // device clock 1 March 2020, built 31 January 2020
    // The first date lies beyond the window and the second before the build day; the third probe
    // is the first to give a date that fits.
    world.fake.AddRule({TestProbes[0], DateAnswer("Fri, 31 Dec 9999 23:59:59 GMT"), 0, true});
    world.fake.AddRule({TestProbes[1], DateAnswer("Mon, 01 Mar 1971 12:00:00 GMT"), 0, true});
    world.fake.AddRule({TestProbes[2], DateAnswer("Mon, 02 Mar 2020 08:00:00 GMT"), 0, true});
    // Made before the first frame so that it collects the warnings of the refused attempts.
    LogCapture log;
    world.Run(2);

    const auto& sent = world.Requests();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_GE(sent[1].At - sent[0].At, TimeHelper::RetryPauseSeconds) << "the pause after a failure";
    EXPECT_TRUE(world.helper->SyncSuccess());
    EXPECT_EQ(world.helper->Now().Date(), DateTime::FromParts(2020, 3, 2));

    std::vector<std::string> warnings;
    for (const LogLine& line : log.Lines()) {
        if (line.Level == LogLevel::Warning) warnings.push_back(line.Text);
    }
    // One warning for each refused date and none for the accepted one. The text names the probe
    // and quotes the header as it came, so a wrong server can be told from the log.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find(TestProbes[0]), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("Fri, 31 Dec 9999 23:59:59 GMT"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[1].find("Mon, 01 Mar 1971 12:00:00 GMT"), std::string::npos) << warnings[1];
}

TEST_F(TimeHelperTest, SevenUnbelievableDatesEndTheSeriesAsSevenFailuresDo) {
    TimeWorld world;
    world.fake.AddRule({"", DateAnswer("Fri, 31 Dec 9999 23:59:59 GMT"), 0, true});
    world.Run(10);
    EXPECT_EQ(world.Requests().size(), 7u);
    // A refused date raises the same counter as a network failure, so a server with a wrong clock
    // cannot keep the requests going without end.
    EXPECT_EQ(world.helper->getServerTimeTryCount, 7);
    EXPECT_FALSE(world.helper->SyncSuccess());
    EXPECT_EQ(world.helper->Now().Kind(), DateTimeKind::Local) << "still the device's time";
}

// The key of a day in DailyDataDictionary: the ticks of its midnight.
int64_t Day(int year, int month, int day) { return DateTime::FromParts(year, month, day).Ticks(); }

TEST_F(TimeHelperTest, PruningKeepsThePreviousAndCurrentMonthTwoSecondsAfterTheSuccess) {
    struct Case {
        const char* Date;
        std::vector<int64_t> DaysKept;
        std::vector<int64_t> DaysRemoved;
        std::vector<std::string> MonthsKept;
        std::vector<std::string> MonthsRemoved;
    };
    // January's previous month lies in the year before, so December 2020 stays while November 2020
    // and December 2019 go. Days and month counts have different limits: in March 2021 the days of
    // January are removed but its count 20211 is kept, while 202012 goes.
    const Case cases[] = {
        {"Mon, 04 Jan 2021 10:00:00 GMT",
         {Day(2020, 12, 1), Day(2020, 12, 31), Day(2021, 1, 3), Day(2021, 2, 1)},
         {Day(2020, 11, 30), Day(2019, 12, 5)},
         {"20211", "20212", "202012"},
         {"202011", "20201"}},
        {"Mon, 15 Mar 2021 08:00:00 GMT",
         {Day(2021, 2, 1), Day(2021, 3, 15)},
         {Day(2021, 1, 31), Day(2020, 12, 1)},
         {"20211", "20213"},
         {"202012", "20203"}},
    };
    for (const Case& c : cases) {
        // The device clock is about right, so the answer is believed.
        TimeWorld world(nullptr, *ParseHttpDate(c.Date));
        world.fake.AddRule({"", DateAnswer(c.Date), 0, true});
        // Fetched after the world is made and anew in each round, as every world has its own run
        // context and a record from an earlier one must not be used again.
        PermanentData& record = PermanentData::Instance();
        for (int64_t day : c.DaysKept) record.DailyDataDictionary[day] = 1;
        for (int64_t day : c.DaysRemoved) record.DailyDataDictionary[day] = 2;
        for (const std::string& month : c.MonthsKept) record.MonthDataDictionary[month] = 3;
        for (const std::string& month : c.MonthsRemoved) record.MonthDataDictionary[month] = 4;
        const size_t days = record.DailyDataDictionary.size();
        const size_t months = record.MonthDataDictionary.size();

        world.Frame();
        world.Frame();
        world.Frame();
        ASSERT_TRUE(world.helper->SyncSuccess()) << c.Date;
        // At most three frames, 0.05 s, have passed since the success, so this ends no later than
        // 1.95 s after it. The next 0.15 s carries the total past the two seconds.
        world.Run(1.9);
        EXPECT_EQ(record.DailyDataDictionary.size(), days) << c.Date << ": not before two seconds";
        EXPECT_EQ(record.MonthDataDictionary.size(), months) << c.Date;
        world.Run(0.15);
        for (int64_t day : c.DaysKept) EXPECT_EQ(record.DailyDataDictionary.count(day), 1u) << c.Date;
        for (int64_t day : c.DaysRemoved) EXPECT_EQ(record.DailyDataDictionary.count(day), 0u) << c.Date;
        for (const std::string& month : c.MonthsKept) EXPECT_EQ(record.MonthDataDictionary.count(month), 1u) << month;
        for (const std::string& month : c.MonthsRemoved)
            EXPECT_EQ(record.MonthDataDictionary.count(month), 0u) << month;

        // Once per run, and only in memory: the record is saved at the next save moment.
        record.DailyDataDictionary[Day(2000, 1, 1)] = 1;
        world.Run(5);
        EXPECT_EQ(record.DailyDataDictionary.count(Day(2000, 1, 1)), 1u);
        EXPECT_FALSE(world.prefs->Exists(PermanentData::StoreKey));
    }
}

} // namespace
} // namespace corvella::testing
