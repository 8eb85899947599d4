// Runs the real program headless under scripts, as a driver would.

#include "app/ScriptHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace corvella {

using namespace corvella::testing;

// Plays JSON command lines to the real program and checks the answers, exit code and stderr that
// come back. Answers keep the order of the lines, so the tests find a state by its index: the
// eighth line's answer is Answers[7]. Tests that must name a card first play a short opening run,
// read the name from its state, delete the data folder and play again, counting on a fresh start
// to deal the same cards. The restart test then keeps the folder, because it checks what the next
// process loads from it.
TEST_F(ScriptTest, AnswersEveryCommandInOrderAndShowsTheTable) {
    std::string shot = (folder / "table.png").string();
    ScriptRun run = Play({
        R"({"cmd":"step","seconds":0.5})",
        R"({"cmd":"frames","n":3})",
        R"({"cmd":"tap","node":"Bottom/BtnHint"})",
        R"({"cmd":"pointer","phase":"down","x":10,"y":10})",
        R"({"cmd":"pointer","phase":"up","x":10,"y":10})",
        R"({"cmd":"back"})",
        R"({"cmd":"screenshot","path":")" + shot + R"("})",
        R"({"cmd":"state"})",
        R"({"cmd":"quit"})",
    });
    ASSERT_EQ(run.ExitCode, 0) << Stderr();
    ASSERT_EQ(run.Answers.size(), 9u) << run.Raw;
    for (const json& answer : run.Answers) EXPECT_TRUE(answer.value("ok", false)) << answer.dump();

    const json& state = run.Answers[7]["state"];
    // 0.5 s + 3 frames + one frame after each of the five commands before state.
    EXPECT_NEAR(state["time"]["virtual"].get<double>(), 0.5 + 8.0 / 60, 1e-9);
    EXPECT_TRUE(state["panels"].is_array());
    EXPECT_TRUE(state["log"].is_array());
    EXPECT_TRUE(state["buttons"].contains("BtnHint"));
    EXPECT_TRUE(state["texts"].contains("ScoreText"));
    // file_size throws when there is no such file, so this covers both a screenshot that was never
    // written and one too small to hold a picture.
    EXPECT_GT(fs::file_size(shot), 1000u);
    // The game's own assets hold everything it asks for at the start.
    EXPECT_EQ(Stderr().find("missing"), std::string::npos) << Stderr();
}

// Three commands that cannot be carried out, then a resize that can. Its ok answer and the exit
// code of 0 show that an error answer does not end the script.
TEST_F(ScriptTest, ACommandThatCannotBeDoneAnswersWithAnErrorAndTheRunGoesOn) {
    ScriptRun run = Play({
        R"({"cmd":"tap","node":"Bottom/NoSuchButton"})",
        R"({"cmd":"step"})",
        R"({"cmd":"card","card":"AS","action":"tap"})",
        R"({"cmd":"resize","width":1280,"height":720})",
        R"({"cmd":"quit"})",
    });
    ASSERT_EQ(run.ExitCode, 0) << Stderr();
    ASSERT_EQ(run.Answers.size(), 5u);
    EXPECT_FALSE(run.Answers[0]["ok"].get<bool>());
    EXPECT_NE(run.Answers[0]["error"].get<std::string>().find("NoSuchButton"), std::string::npos);
    EXPECT_FALSE(run.Answers[1]["ok"].get<bool>());
    EXPECT_FALSE(run.Answers[2]["ok"].get<bool>());
    EXPECT_TRUE(run.Answers[3]["ok"].get<bool>());
}

// Sends 21 commands that must be refused, then a state, then 8 that must be accepted, all in one
// run. With the opening step at index 0, the refused answers are 1 to 21, the state is 22, the
// accepted ones are 23 to 30 and quit is 31.
TEST_F(ScriptTest, ANumberAFieldCannotUseIsRefusedByNameAndCostsNoTime) {
    // The drags need a card that is really on the table, or they could be refused for the card and
    // not for the field under test.
    ScriptRun opening = Play({R"({"cmd":"step","seconds":3})", R"({"cmd":"state"})"});
    ASSERT_EQ(opening.ExitCode, 0) << Stderr();
    const std::string card = opening.Answers[1]["state"]["piles"]["columns"][6].back()["card"].get<std::string>();
    auto drag = [&](const std::string& to) { return R"({"cmd":"drag","card":")" + card + R"(","to":)" + to + "}"; };

    struct Refused {
        std::string Command;
        std::string Error; // what the answer's error must contain
    };
    // Three kinds of refusal are told apart. A number with a fraction or outside the range gets
    // the "must be" message, a value of the wrong JSON type gets the "needs" message, and a number
    // that fits the field but matches nothing in the game gets the command's own error, such as no
    // pile 99.
    const std::vector<Refused> refused = {
        {R"({"cmd":"click","panel":"Bottom","index":1e300})",
         R"(click "index" must be a whole number from -2147483648 to 2147483647, got 1e+300)"},
        {R"({"cmd":"click","panel":"Bottom","index":-1e300})", R"("index" must be a whole number)"},
        {R"({"cmd":"click","panel":"Bottom","index":1.9})", R"("index" must be a whole number)"},
        {R"({"cmd":"click","panel":"Bottom","index":2147483648})", R"("index" must be a whole number)"},
        {R"({"cmd":"click","panel":"Bottom","index":"1"})", R"(click needs "panel" and "index")"},
        {R"({"cmd":"click","panel":"Bottom","index":true})", R"(click needs "panel" and "index")"},
        // The ends of int's range reach the command, which has no such button.
        {R"({"cmd":"click","panel":"Bottom","index":2147483647})", "no active button bound to 2147483647"},
        {R"({"cmd":"click","panel":"Bottom","index":-2147483648})", "no active button bound to -2147483648"},
        {drag(R"({"pile":1.9})"), R"(drag "pile" must be a whole number from -2147483648 to 2147483647, got 1.9)"},
        {drag(R"({"pile":1e300})"), R"("pile" must be a whole number)"},
        {drag(R"({"pile":99})"), "no pile 99 on the table"},
        {drag(R"({"pile":"1"})"), R"(drag "to" needs "pile" or "x" and "y")"},
        {drag(R"({"x":1e300,"y":0})"), R"(drag "x" must be a number from -1000000 to 1000000, got 1e+300)"},
        {R"({"cmd":"pointer","phase":"down","x":10,"y":-1e300})", R"(pointer "y" must be a number)"},
        {R"({"cmd":"pointer","phase":"down","x":"NaN","y":10})", R"(pointer needs "phase", "x" and "y")"},
        {R"({"cmd":"resize","width":1280.5,"height":720})",
         R"(resize "width" must be a whole number from 64 to 16384, got 1280.5)"},
        {R"({"cmd":"resize","width":1280,"height":true})", R"(resize needs "width" and "height")"},
        {R"({"cmd":"frames","n":1.9})", R"(frames "n" must be a whole number from 0 to 10000000, got 1.9)"},
        {R"({"cmd":"frames","n":-1e300})", R"(frames "n" must be a whole number)"},
        {R"({"cmd":"step","seconds":1e300})", R"(step "seconds" must be a number from 0 to 86400, got 1e+300)"},
        {R"({"cmd":"step","seconds":"1"})", R"(step needs "seconds" (0..86400))"},
    };
    // A whole number may be written with a decimal point: 2.0 frames and a width of 1280.0 pass
    // where 1.9 and 1280.5 do not. Zero frames is the low end of its range and is still a valid
    // command.
    const std::vector<std::string> accepted = {
        R"({"cmd":"frames","n":2.0})",
        R"({"cmd":"frames","n":0})",
        R"({"cmd":"step","seconds":0.25})",
        R"({"cmd":"pointer","phase":"down","x":10.5,"y":20.25})",
        R"({"cmd":"pointer","phase":"up","x":10.5,"y":20.25})",
        R"({"cmd":"resize","width":1280.0,"height":720})",
        R"({"cmd":"resize","width":720,"height":1280})",
        drag(R"({"pile":0})"),
    };

    std::filesystem::remove_all(folder / "data");
    std::vector<std::string> lines = {R"({"cmd":"step","seconds":3})"};
    for (const Refused& row : refused) lines.push_back(row.Command);
    lines.push_back(R"({"cmd":"state"})");
    lines.insert(lines.end(), accepted.begin(), accepted.end());
    lines.push_back(R"({"cmd":"quit"})");
    ScriptRun run = Play(lines);
    ASSERT_EQ(run.ExitCode, 0) << Stderr();
    ASSERT_EQ(run.Answers.size(), lines.size()) << run.Raw;

    for (size_t i = 0; i < refused.size(); ++i) {
        const json& answer = run.Answers[1 + i];
        // The fallback is true here, so an answer without an "ok" member fails the check instead
        // of passing as a refusal.
        EXPECT_FALSE(answer.value("ok", true)) << refused[i].Command;
        EXPECT_NE(answer.value("error", "").find(refused[i].Error), std::string::npos)
            << refused[i].Command << " answered " << answer.dump();
    }
    // A refused command never reached the game, so no frame followed it.
    EXPECT_NEAR(run.Answers[1 + refused.size()]["state"]["time"]["virtual"].get<double>(), 3.0, 1e-9);
    for (size_t i = 0; i < accepted.size(); ++i) {
        EXPECT_TRUE(run.Answers[2 + refused.size() + i].value("ok", false))
            << accepted[i] << " answered " << run.Answers[2 + refused.size() + i].dump();
    }
}

// Tries a folder and a path with no file behind it. Both end the program before any command is
// answered, and the message repeats the path it was given.
TEST_F(ScriptTest, AScriptThatCannotBeReadExitsWithAMessage) {
    // The later --script wins over the one the harness gives.
    for (const std::string& script : {folder.string(), (folder / "missing.jsonl").string()}) {
        ScriptRun run = Play({R"({"cmd":"quit"})"}, "--script " + script);
        EXPECT_EQ(run.ExitCode, 2) << script;
        EXPECT_TRUE(run.Answers.empty()) << run.Raw;
        EXPECT_NE(Stderr().find("cannot read script " + script), std::string::npos) << Stderr();
    }
}

TEST_F(ScriptTest, UnknownCommandsAndBadLinesStopTheRunWithAMessage) {
    // NaN and a number past a double's range are not JSON: they must not become a silent infinity.
    for (const std::string& bad :
         {std::string(R"({"cmd":"teleport"})"), std::string("{not json"), std::string(R"({"seconds":1})"),
          std::string(R"({"cmd":"step","seconds":NaN})"), std::string(R"({"cmd":"step","seconds":1e400})")}) {
        ScriptRun run = Play({R"({"cmd":"frames","n":1})", bad, R"({"cmd":"quit"})"});
        EXPECT_NE(run.ExitCode, 0) << bad;
        ASSERT_EQ(run.Answers.size(), 2u) << bad;
        EXPECT_FALSE(run.Answers[1]["ok"].get<bool>());
        EXPECT_NE(Stderr().find("script line 2"), std::string::npos) << Stderr();
    }
}

// The opening run only finds out which cards to tap. The next run repeats its draws on an emptied
// folder, taps those cards and pauses. A third process must then report the same table, undo list
// and game record as the second did just before its pause.
TEST_F(ScriptTest, APausedGameResumesExactlyAfterTheProcessDies) {
    // Three draws, then taps on the waste's top card and on every open column card: each
    // goes to its best place or shakes, whatever the deal.
    std::vector<std::string> lines = {R"({"cmd":"step","seconds":3})"};
    for (int draw = 0; draw < 3; ++draw) {
        lines.push_back(R"({"cmd":"tap","node":"BtnResetBackCards"})");
        lines.push_back(R"({"cmd":"step","seconds":0.5})");
    }
    lines.push_back(R"({"cmd":"state"})");
    ScriptRun opening = Play(lines);
    ASSERT_EQ(opening.ExitCode, 0) << Stderr();
    const json& dealt = opening.Answers.back()["state"]["piles"];
    // Waste entries are plain card names, while column entries are objects with a "card" member.
    // back() needs a non-empty array, which holds here: the draws have filled the waste and taken
    // nothing from the columns.
    std::vector<std::string> taps = {dealt["waste"].back().get<std::string>()};
    for (const json& column : dealt["columns"]) taps.push_back(column.back()["card"].get<std::string>());

    lines.pop_back();
    for (const std::string& card : taps) {
        lines.push_back(R"({"cmd":"card","card":")" + card + R"(","action":"tap"})");
        lines.push_back(R"({"cmd":"step","seconds":0.5})");
    }
    lines.push_back(R"({"cmd":"step","seconds":2})");
    lines.push_back(R"({"cmd":"state"})");
    lines.push_back(R"({"cmd":"pause"})");
    std::filesystem::remove_all(folder / "data");
    ScriptRun first = Play(lines);
    ASSERT_EQ(first.ExitCode, 0) << Stderr();
    const json& before = first.Answers[first.Answers.size() - 2]["state"];
    EXPECT_EQ(before["status"], "Playing");
    EXPECT_GE(before["undo"].size(), 3u);
    EXPECT_GT(before["game"]["PlayTotalTime"].get<int>(), 0);

    // The run above ended without quit, as if killed after the pause saved everything.
    ScriptRun second = Play({R"({"cmd":"state"})", R"({"cmd":"quit"})"});
    ASSERT_EQ(second.ExitCode, 0) << Stderr();
    const json& after = second.Answers[0]["state"];
    EXPECT_EQ(after["status"], "Playing");
    EXPECT_EQ(after["piles"], before["piles"]);
    EXPECT_EQ(after["undo"], before["undo"]);
    for (const char* member : {"GameScore", "GameStep", "PlayTotalTime", "Draw3Card", "CardRecordListString"}) {
        EXPECT_EQ(after["game"][member], before["game"][member]) << member;
    }
    // One launch more shows that the new process read the stored settings and counted its own
    // start.
    EXPECT_EQ(after["settings"]["Launch"].get<int>(), before["settings"]["Launch"].get<int>() + 1);
}

// Drops a card twice where there is no pile, once with separate press, move and up commands and
// once with a single drag. The state between move and up must list the card as selected. The last
// state must show it back in column 6, with nothing selected and no step counted.
TEST_F(ScriptTest, APressedCardIsHeldWhileDraggedAndGoesHomeWhenDroppedNowhere) {
    ScriptRun opening = Play({R"({"cmd":"step","seconds":3})", R"({"cmd":"state"})"});
    ASSERT_EQ(opening.ExitCode, 0) << Stderr();
    const json& columns = opening.Answers[1]["state"]["piles"]["columns"];
    std::string card = columns[6].back()["card"].get<std::string>();
    std::filesystem::remove_all(folder / "data");
    ScriptRun run =
        Play({R"({"cmd":"step","seconds":3})", R"({"cmd":"card","card":")" + card + R"(","action":"press"})",
              R"({"cmd":"pointer","phase":"move","x":360,"y":900})", R"({"cmd":"state"})",
              R"({"cmd":"pointer","phase":"up","x":360,"y":900})", R"({"cmd":"step","seconds":0.5})",
              R"({"cmd":"drag","card":")" + card + R"(","to":{"x":0,"y":-300}})", R"({"cmd":"step","seconds":0.5})",
              R"({"cmd":"state"})", R"({"cmd":"quit"})"});
    ASSERT_EQ(run.ExitCode, 0) << Stderr();
    for (const json& answer : run.Answers) EXPECT_TRUE(answer["ok"].get<bool>()) << answer.dump();
    EXPECT_EQ(run.Answers[3]["state"]["piles"]["selected"], json::array({card}));
    const json& state = run.Answers[8]["state"];
    EXPECT_EQ(state["piles"]["columns"][6].back()["card"], card); // dropped on the empty table: back home
    EXPECT_TRUE(state["piles"]["selected"].empty());
    EXPECT_EQ(state["game"]["GameStep"], 0);
}

// A size or frame time the program cannot use stops it with exit code 2, while an unknown config
// member is only reported and the run still ends with 0.
TEST_F(ScriptTest, BadOptionsExitWithAMessage) {
    ScriptRun run = Play({R"({"cmd":"quit"})"}, "--size 12");
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_NE(Stderr().find("--size"), std::string::npos);

    // So short a frame that a step would never end.
    run = Play({R"({"cmd":"quit"})"}, "--dt 1e-300");
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_TRUE(run.Answers.empty()) << run.Raw;
    EXPECT_NE(Stderr().find("--dt needs seconds per frame (0.0001 <= dt <= 1), got '1e-300'"), std::string::npos)
        << Stderr();

    // The temporary stream is destroyed at the end of this statement, so the file is flushed and
    // closed before the program reads it.
    std::ofstream(folder / "config.json") << R"({"Nope":1})";
    run = Play({R"({"cmd":"quit"})"}, "--config " + (folder / "config.json").string());
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_NE(Stderr().find("unknown config member 'Nope'"), std::string::npos);
}

TEST_F(ScriptTest, FeedbackFromTheSettingsHandsTheMailLinkToThePlatform) {
    ScriptRun run = Play({
        R"({"cmd":"step","seconds":3})",
        R"({"cmd":"tap","node":"Bottom/BtnSetting"})",
        R"({"cmd":"step","seconds":0.5})",
        R"({"cmd":"click","panel":"SettingPanel","index":12})",
        R"({"cmd":"state"})",
        R"({"cmd":"quit"})",
    });
    ASSERT_EQ(run.ExitCode, 0) << Stderr();
    ASSERT_EQ(run.Answers.size(), 6u) << run.Raw;
    const json& links = run.Answers[4]["state"]["links"];
    ASSERT_EQ(links.size(), 1u) << links.dump();
    const std::string link = links[0].get<std::string>();
    // rfind with position 0 can match only at the start, which makes this a prefix check. Each %20
    // is an encoded space, and whatever follows the prefix in the subject is left open.
    EXPECT_EQ(link.rfind("mailto:support@corvella.app?subject=%20Corvella%20", 0), 0u) << link;
    EXPECT_EQ(link.substr(link.size() - 6), "&body=") << link;
}

} // namespace corvella
