/*
 * Runs a table of single script lines through ReadScriptLine and compares all three result fields
 * for each, so an error must also leave the name empty.
 */
#include "app/ScriptLine.h"

#include <gtest/gtest.h>

namespace corvella {

TEST(ScriptLineTest, ALineIsBlankACommandOrTheErrorItsAnswerGives) {
    struct Case {
        std::string Line;
        bool Blank;
        std::string Name;
        std::string Error;
    };
    // 1e400 fits the JSON grammar but overflows a double, so it is expected to fail like broken
    // text.
    const Case cases[] = {
        {"", true, "", ""},
        {" \t\r", true, "", ""},
        {R"({"cmd":"step","seconds":0.5})", false, "step", ""},
        {R"(  {"cmd":"teleport"} )", false, "teleport", ""}, // whether it is known is the runner's to say
        {"{not json", false, "", "line 4 is not JSON"},
        {R"({"cmd":"step","seconds":1e400})", false, "", "line 4 is not JSON"},
        {R"(["cmd","step"])", false, "", "a command must be a JSON object"},
        {R"({"seconds":1})", false, "", "a command needs \"cmd\""},
        {R"({"cmd":7})", false, "", "a command needs \"cmd\""},
    };
    for (const Case& c : cases) {
        // The 4 is the line number, which only the "not JSON" errors repeat.
        const ScriptLine read = ReadScriptLine(c.Line, 4);
        EXPECT_EQ(read.Blank, c.Blank) << c.Line;
        EXPECT_EQ(read.Name, c.Name) << c.Line;
        EXPECT_EQ(read.Error, c.Error) << c.Line;
    }
}

} // namespace corvella
