// What a still table costs, as the automation reports it: after the deal has settled no frame
// is drawn while nothing changes, and a running game clock draws one frame a second.

#include "app/ScriptHarness.h"

#include <gtest/gtest.h>

namespace corvella {

using namespace corvella::testing;

namespace {

using RenderScriptTest = ScriptTest;

TEST_F(RenderScriptTest, AStillTableDrawsNothingAndARunningClockOneFrameASecond) {
    ScriptRun run = Play({
        R"({"cmd":"step","seconds":3})", // the deal settles; the clock waits for the first move
        R"({"cmd":"state"})",
        R"({"cmd":"step","seconds":10})",
        R"({"cmd":"state"})",
        R"({"cmd":"tap","node":"BtnResetBackCards"})",
        R"({"cmd":"step","seconds":1.5})",
        R"({"cmd":"state"})",
        R"({"cmd":"step","seconds":10})",
        R"({"cmd":"state"})",
        R"({"cmd":"quit"})",
    });
    ASSERT_EQ(run.ExitCode, 0) << Stderr();
    ASSERT_EQ(run.Answers.size(), 10u) << run.Raw;
    const json& settled = run.Answers[1]["state"]["render"];
    const json& still = run.Answers[3]["state"]["render"];
    EXPECT_GE(still["frames"].get<int>() - settled["frames"].get<int>(), 600) << "10 s of 60 frames a second stepped";
    EXPECT_EQ(still["drawn"], settled["drawn"]) << "none of them drawn";
    EXPECT_EQ(still["textures"], settled["textures"]);
    EXPECT_EQ(run.Answers[3]["state"]["texts"]["TimeText"], "00:00:00");

    const json& moved = run.Answers[6]["state"]["render"];
    const json& ticking = run.Answers[8]["state"];
    EXPECT_GT(moved["drawn"].get<int>(), still["drawn"].get<int>()) << "the draw is shown";
    EXPECT_EQ(ticking["render"]["drawn"].get<int>() - moved["drawn"].get<int>(), 10) << "one a second";
    EXPECT_EQ(ticking["texts"]["TimeText"], "00:00:11");
}

} // namespace
} // namespace corvella
