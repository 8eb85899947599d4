// Keyboard play through the script's key command, in the real program: the table's keys, the
// back key as Escape, and a dialog answered by keys alone.

#include "app/ScriptHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvella::testing {
namespace {

std::string Key(const std::string& name) { return R"({"cmd":"key","key":")" + name + R"("})"; }
constexpr const char* State = R"({"cmd":"state"})";

std::vector<std::string> Panels(const json& answer) {
    std::vector<std::string> keys;
    for (const json& key : answer["state"]["panels"]) keys.push_back(key.get<std::string>());
    return keys;
}

TEST_F(ScriptTest, KeysPlayTheTableAndEscapeIsTheBackKey) {
    ScriptRun run = Play({
        R"({"cmd":"step","seconds":3})",
        Key("Right"), // shows the focus on the stock
        Key("Down"),  // column 6's top card
        Key("Space"), // picked up
        State,        // 4
        Key("Escape"),
        R"({"cmd":"step","seconds":0.5})",
        State, // 7
        Key("D"),
        R"({"cmd":"step","seconds":0.5})",
        State, // 10
        Key("Ctrl+Z"),
        R"({"cmd":"step","seconds":0.5})",
        State, // 13
        Key("Shift+Tab"),
        Key("F2"),
        Key("Hyper+Q"),
        R"({"cmd":"key"})",
        R"({"cmd":"quit"})",
    });
    ASSERT_EQ(run.ExitCode, 0) << Stderr();
    ASSERT_EQ(run.Answers.size(), 19u) << run.Raw;
    const json& held = run.Answers[4]["state"]["piles"];
    ASSERT_EQ(held["selected"].size(), 1u) << held.dump();
    const std::string card = held["selected"][0].get<std::string>();

    // Escape put the card back and asked nothing more.
    const json& back = run.Answers[7]["state"];
    EXPECT_TRUE(back["piles"]["selected"].empty());
    EXPECT_EQ(back["piles"]["columns"][6].back()["card"], card);
    EXPECT_EQ(Panels(run.Answers[7]), std::vector<std::string>{"NewGamePage"});

    // D drew a card, Ctrl+Z took it back: through the rules' own draw and undo.
    EXPECT_EQ(run.Answers[10]["state"]["piles"]["waste"].size(), 1u);
    EXPECT_EQ(run.Answers[10]["state"]["undo"].size(), 1u);
    EXPECT_TRUE(run.Answers[13]["state"]["piles"]["waste"].empty());
    EXPECT_TRUE(run.Answers[13]["state"]["undo"].empty());

    // Keys the table does not use are pressed all the same; a name no key has is refused.
    EXPECT_TRUE(run.Answers[14].value("ok", false));
    EXPECT_TRUE(run.Answers[15].value("ok", false));
    EXPECT_FALSE(run.Answers[16].value("ok", true));
    EXPECT_NE(run.Answers[16].value("error", "").find("Hyper+Q"), std::string::npos);
    EXPECT_FALSE(run.Answers[17].value("ok", true));
}

TEST_F(ScriptTest, TheNewGameDialogIsAnsweredByKeys) {
    ScriptRun run = Play({
        R"({"cmd":"step","seconds":3})",
        Key("D"),
        R"({"cmd":"step","seconds":0.5})",
        Key("N"), // the dialog opens with the focus on its first button
        R"({"cmd":"step","seconds":1})",
        State,    // 5
        Key("D"), // the dialog's, not the table's: no draw
        Key("Down"),
        Key("Down"),
        Key("Down"),
        Key("Down"), // Close, the last button
        Key("Down"), // nothing below it
        Key("Return"),
        R"({"cmd":"step","seconds":1})",
        State, // 14
        Key("N"),
        R"({"cmd":"step","seconds":1})",
        Key("Tab"),       // the second button
        Key("Shift+Tab"), // back to the first
        Key("Shift+Tab"), // round to the last
        Key("Tab"),       // and on to the first again: a random deal
        Key("Return"),
        R"({"cmd":"step","seconds":2})",
        State, // 23
        R"({"cmd":"quit"})",
    });
    ASSERT_EQ(run.ExitCode, 0) << Stderr();
    ASSERT_EQ(run.Answers.size(), 25u) << run.Raw;
    for (const json& answer : run.Answers) EXPECT_TRUE(answer.value("ok", false)) << answer.dump();
    EXPECT_EQ(Panels(run.Answers[5]), (std::vector<std::string>{"NewGamePage", "NewGamePanel"}));
    // Return on Close closed it and left the game as it was (D drew nothing meanwhile).
    EXPECT_EQ(Panels(run.Answers[14]), std::vector<std::string>{"NewGamePage"});
    EXPECT_EQ(run.Answers[14]["state"]["undo"].size(), 1u);
    // Return on the first button dealt a new random game.
    const json& dealt = run.Answers[23]["state"];
    EXPECT_EQ(Panels(run.Answers[23]), std::vector<std::string>{"NewGamePage"});
    EXPECT_TRUE(dealt["undo"].empty());
    EXPECT_EQ(dealt["piles"]["stock"].size(), 24u);
    EXPECT_NE(dealt["piles"]["columns"], run.Answers[14]["state"]["piles"]["columns"]);
}

} // namespace
} // namespace corvella::testing
