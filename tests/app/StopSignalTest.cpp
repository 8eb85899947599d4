// SIGTERM, SIGINT and SIGHUP end a desktop run as a quit does: the game saves, the process
// ends with 128 + the signal's number, and the next start on the same data folder resumes
// the game where it was. A run killed without saving would start a new one instead.

#include "app/ScriptHarness.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

namespace corvella {

using namespace corvella::testing;

namespace {

const std::string LongStep = R"({"cmd":"step","seconds":86400})";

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
        const char* What;
        std::vector<int> Signals;
        bool DuringStep; // else while the run waits for its next line
        bool Windowed;
        int Status;
        const char* Logged;
    };
    const Case cases[] = {
        {"SIGTERM during a long step", {SIGTERM}, true, false, 128 + SIGTERM, "SIGTERM: saving the game"},
        {"SIGTERM while waiting for a line", {SIGTERM}, false, false, 128 + SIGTERM, "SIGTERM: saving the game"},
        {"SIGINT while waiting for a line", {SIGINT}, false, false, 128 + SIGINT, "SIGINT: saving the game"},
        {"SIGHUP during a long step", {SIGHUP}, true, false, 128 + SIGHUP, "SIGHUP: saving the game"},
        {"a second SIGTERM while the first is handled",
         {SIGTERM, SIGTERM},
         true,
         false,
         128 + SIGTERM,
         "SIGTERM: saving the game"},
        {"SIGTERM during a step of a windowed run", {SIGTERM}, true, true, 128 + SIGTERM, "SIGTERM: saving the game"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        fs::remove_all(folder / "data");
        std::unique_ptr<LiveScriptRun> run = Start(c.Windowed);
        ASSERT_TRUE(run->Running());
        const json before = PlayALittle(*run);
        ASSERT_EQ(before["piles"]["waste"].size(), 2u) << before["piles"].dump();

        if (c.DuringStep) {
            run->Send(LongStep);
            ASSERT_TRUE(run->WaitUntilRead());
        }
        for (int signal : c.Signals) run->Signal(signal);
        if (c.DuringStep) {
            // The step ends at its next frame, answering that it was cut short.
            json answer = run->Answer();
            EXPECT_FALSE(answer.value("ok", true)) << answer.dump();
            EXPECT_NE(answer.value("error", "").find("stopped by a signal"), std::string::npos) << answer.dump();
        }
        EXPECT_TRUE(run->Answer().is_discarded()) << "nothing more is answered";
        EXPECT_EQ(run->Wait(), c.Status) << Stderr();
        EXPECT_NE(Stderr().find(c.Logged), std::string::npos) << Stderr();
        ExpectResumed(before);
    }
}

// What the window's run has stored by then depends on how far its real-time deal got, so
// this one shows the loop takes the quit's way out; the runs above show that way saves.
TEST_F(StopSignalTest, TheWindowsOwnLoopEndsOnSigtermAsItsQuitDoes) {
    std::vector<std::string> arguments = Arguments("unused");
    // No --headless and no --script: the window's own loop, on SDL's dummy driver.
    arguments.erase(arguments.begin() + 1, arguments.begin() + 4);
    LiveScriptRun run(arguments, folder / "stderr");
    ASSERT_TRUE(run.Running());
    // SDL's start is logged after the handlers are in place.
    ASSERT_TRUE(LiveScriptRun::WaitForText(folder / "stderr", "SDL 2")) << Stderr();
    run.Signal(SIGTERM);
    EXPECT_EQ(run.Wait(), 128 + SIGTERM) << Stderr();
    EXPECT_NE(Stderr().find("SIGTERM: saving the game and ending, as a quit does"), std::string::npos) << Stderr();
}

} // namespace
} // namespace corvella
