// SIGTERM, SIGINT and SIGHUP end a desktop run as a quit does: the game saves, the process
// ends with 128 + the signal's number, and the next start on the same data folder resumes
// the game where it was. A run killed without saving would start a new one instead.

#include "app/ScriptHarness.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

namespace corvella {

using namespace corvella::testing;

namespace {

const std::string LongStep = R"({"cmd":"step","seconds":86400})";

// A window needs SDL's dummy driver here (ctest sets it); elsewhere it would need a display.
bool DummyVideo() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && std::string(driver) == "dummy";
}

class StopSignalTest : public ScriptTest {
protected:
    // Deals, draws two cards and answers the state the signal must keep.
    json PlayALittle(LiveScriptRun& run) {
        for (const char* line : {R"({"cmd":"step","seconds":3})", R"({"cmd":"tap","node":"BtnResetBackCards"})",
                                 R"({"cmd":"step","seconds":0.5})", R"({"cmd":"tap","node":"BtnResetBackCards"})",
                                 R"({"cmd":"step","seconds":0.5})"}) {
            json answer = run.Command(line);
            EXPECT_TRUE(answer.value("ok", false)) << line << " answered " << answer.dump();
        }
        return run.Command(R"({"cmd":"state"})")["state"];
    }
    // The next start on the same data folder finds the game as it was.
    void ExpectResumed(const json& before) {
        ScriptRun next = Play({R"({"cmd":"state"})", R"({"cmd":"quit"})"});
        ASSERT_EQ(next.ExitCode, 0) << Stderr();
        ASSERT_EQ(next.Answers.size(), 2u) << next.Raw;
        const json& after = next.Answers[0]["state"];
        EXPECT_EQ(after["status"], "Playing");
        EXPECT_EQ(after["piles"], before["piles"]);
        EXPECT_EQ(after["undo"], before["undo"]);
    }
};

TEST_F(StopSignalTest, ASignalDuringAStepOrWhileTheScriptWaitsSavesTheGameAndEndsTheRun) {
    struct Case {
        const char* Signal; // its name, as the log gives it
        int Number;
        int Times;       // sent this many times in a row
        bool DuringStep; // else while the run waits for its next line
        bool Windowed;
    };
    const Case cases[] = {
        {"SIGTERM", SIGTERM, 1, true, false}, {"SIGTERM", SIGTERM, 1, false, false},
        {"SIGINT", SIGINT, 1, false, false},  {"SIGHUP", SIGHUP, 1, true, false},
        {"SIGTERM", SIGTERM, 2, true, false}, // the second right after the first changes nothing
        {"SIGTERM", SIGTERM, 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.Times << " x " << c.Signal << (c.DuringStep ? " during a step" : " between lines")
                     << (c.Windowed ? " of a windowed run" : ""));
        if (c.Windowed && !DummyVideo()) continue;
        fs::remove_all(folder / "data");
        std::unique_ptr<LiveScriptRun> run = Start(c.Windowed);
        ASSERT_TRUE(run->Running());
        const json before = PlayALittle(*run);
        ASSERT_EQ(before["piles"]["waste"].size(), 2u) << before["piles"].dump();

        if (c.DuringStep) {
            run->Send(LongStep);
            ASSERT_TRUE(run->WaitUntilRead());
        }
        for (int i = 0; i < c.Times; ++i) run->Signal(c.Number);
        if (c.DuringStep) {
            // The step ends at its next frame, answering that it was cut short.
            json answer = run->Answer();
            EXPECT_FALSE(answer.value("ok", true)) << answer.dump();
            EXPECT_NE(answer.value("error", "").find("stopped by a signal"), std::string::npos) << answer.dump();
        }
        EXPECT_TRUE(run->Answer().is_discarded()) << "nothing more is answered";
        EXPECT_EQ(run->Wait(), 128 + c.Number) << Stderr();
        EXPECT_NE(Stderr().find(std::string(c.Signal) + ": saving the game"), std::string::npos) << Stderr();
        ExpectResumed(before);
    }
}

// What the window's run has stored by then depends on how far its real-time deal got, so
// this one shows the loop takes the quit's way out; the runs above show that way saves.
TEST_F(StopSignalTest, TheWindowsOwnLoopEndsOnSigtermAsItsQuitDoes) {
    if (!DummyVideo()) GTEST_SKIP() << "needs SDL_VIDEODRIVER=dummy";
    std::vector<std::string> arguments = Arguments("unused");
    // No --headless and no --script: the window's own loop, on SDL's dummy driver.
    arguments.erase(arguments.begin() + 1, arguments.begin() + 4);
    LiveScriptRun run(arguments, folder / "stderr");
    ASSERT_TRUE(run.Running());
    // The data folder's store is opened after the handlers are in place (and the start
    // writes no log line to wait for).
    ASSERT_TRUE(LiveScriptRun::WaitForFile(folder / "data" / "prefs.sqlite3")) << Stderr();
    run.Signal(SIGTERM);
    EXPECT_EQ(run.Wait(), 128 + SIGTERM) << Stderr();
    EXPECT_NE(Stderr().find("SIGTERM: saving the game and ending, as a quit does"), std::string::npos) << Stderr();
}

} // namespace
} // namespace corvella
