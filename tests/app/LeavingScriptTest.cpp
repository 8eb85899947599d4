// Leaving the game end to end: the quit dialog through the back key, quitting from it, and the
// rating and promotion dialogs of the launches that offer them.

#include "app/ScriptHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvella {

using namespace corvella::testing;

namespace {

// Starts the real program repeatedly on one store and checks what carries over from one start to
// the next: the table, the launch count, and which dialogs were already answered. Launch plays one
// whole start and hands back its opening state, and Offers looks for a dialog in that state. The
// starts within a test depend on each other and on their order, so the data is not cleared between
// them.
class LeavingScriptTest : public ScriptTest {
protected:
    // One start of the game: the state it opens in, whatever the script does next, then a quit.
    json Launch(const std::vector<std::string>& then = {}) {
        std::vector<std::string> lines = {R"({"cmd":"step","seconds":0.2})", R"({"cmd":"state"})"};
        lines.insert(lines.end(), then.begin(), then.end());
        lines.push_back(R"({"cmd":"quit"})");
        ScriptRun run = Play(lines);
        EXPECT_EQ(run.ExitCode, 0) << Stderr();
        // This is the state read before the extra commands run, so it shows what the start itself
        // offered. A run that ended too early gives a null value instead of an index out of range.
        return run.Answers.size() > 1 ? run.Answers[1]["state"] : json();
    }
    static bool Offers(const json& state, const std::string& panel) {
        for (const json& key : state["panels"])
            if (key == panel) return true;
        return false;
    }
};

TEST_F(LeavingScriptTest, TheQuitButtonSavesAndEndsAndTheNextStartResumesExactly) {
    ScriptRun first = Play({
        R"({"cmd":"step","seconds":1.5})",
        R"({"cmd":"tap","node":"BtnResetBackCards"})",
        R"({"cmd":"step","seconds":0.5})",
        R"({"cmd":"back"})",
        R"({"cmd":"back"})",
        R"({"cmd":"state"})",
        R"({"cmd":"step","seconds":0.7})",
        R"({"cmd":"back"})",
        R"({"cmd":"step","seconds":0.7})",
        R"({"cmd":"state"})",
        R"({"cmd":"click","panel":"QuitPanel","index":2})",
        R"({"cmd":"step","seconds":5})",
        R"({"cmd":"state"})",
    });
    ASSERT_EQ(first.ExitCode, 0) << Stderr();
    // Thirteen commands are sent. The click on the quit button and the step after it are still
    // answered, but the last state command is not, which proves the program ended by itself.
    ASSERT_EQ(first.Answers.size(), 12u) << "the run ends with the quit, before the last command" << first.Raw;
    const json& closing = first.Answers[5]["state"];
    EXPECT_EQ(closing["panels"], json::array({"NewGamePage"})) << "the second back closes it at once";
    EXPECT_EQ(closing["ads"]["shown"], "prize") << "still sliding out";
    const json& open = first.Answers[9]["state"];
    EXPECT_EQ(open["panels"].back(), "QuitPanel");
    EXPECT_EQ(open["ads"]["shown"], "prize") << "no ad feed is set: one of our games";
    EXPECT_TRUE(open["ads"]["error"]);
    EXPECT_TRUE(open["texts"].contains("QuitPanel/AdSlot/prize/bg/title"));

    ScriptRun next = Play({R"({"cmd":"step","seconds":0.2})", R"({"cmd":"state"})", R"({"cmd":"quit"})"});
    ASSERT_EQ(next.ExitCode, 0) << Stderr();
    const json& resumed = next.Answers[1]["state"];
    // Compared with the state taken just before the quit click, so the restart has to restore
    // every pile as it was.
    EXPECT_EQ(resumed["piles"], open["piles"]);
    EXPECT_EQ(resumed["game"]["GameStep"], open["game"]["GameStep"]);
    EXPECT_EQ(resumed["status"], "Playing");
}

TEST_F(LeavingScriptTest, TheRatingComesEveryThirdLaunchUntilRatedAndThePromotionEveryFifthUntilAllAreFollowed) {
    std::vector<std::string> promoted;
    for (int launch = 1; launch <= 35; ++launch) {
        SCOPED_TRACE("launch " + std::to_string(launch));
        // Launch 15 still shows the rating, because its click comes after the state is read; the
        // effect starts with launch 16.
        const bool rated = launch > 15;
        const bool rating = launch % 3 == 0 && !rated;
        // The rating goes first when both are due, as at launch 15. Promotions therefore come at
        // 5, 10, 20, 25 and 30. The last three are followed, which fills the list, so launch 35
        // must offer none.
        const bool promotion = !rating && launch % 5 == 0 && promoted.size() < 3;
        std::vector<std::string> then;
        // The rating of the 15th launch is given; from the 20th every promoted game is followed.
        if (launch == 15) then.push_back(R"({"cmd":"click","panel":"RateUsPanel","index":1})");
        if (promotion && launch >= 20) then.push_back(R"({"cmd":"click","panel":"RecommendAdPanel","index":1})");
        const json state = Launch(then);
        ASSERT_EQ(state["settings"]["Launch"], launch);
        EXPECT_EQ(Offers(state, "RateUsPanel"), rating);
        EXPECT_EQ(Offers(state, "RecommendAdPanel"), promotion);
        if (promotion && launch >= 20) {
            ASSERT_TRUE(state["ads"]["promo"].is_string());
            const std::string name = state["ads"]["promo"];
            EXPECT_EQ(std::count(promoted.begin(), promoted.end(), name), 0) << name << " again after it was followed";
            promoted.push_back(name);
        }
    }
    EXPECT_EQ(promoted.size(), 3u);
}

} // namespace
} // namespace corvella
