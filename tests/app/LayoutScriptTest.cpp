// The table's layout as a script sees it: where the cards, their touchable parts, the piles'
// places, the buttons and the bar are on the screen, and a tap on the empty fourth
// foundation of a wide landscape screen, which once opened the settings under it.

#include "app/ScriptHarness.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace corvella {

using namespace corvella::testing;

namespace {

using LayoutScriptTest = ScriptTest;

TEST_F(LayoutScriptTest, TheLayoutTellsWhereEverythingIsAndTheEmptyFourthFoundationIsNoSettingsButton) {
    ScriptRun run = Play({R"({"cmd":"step","seconds":3})", R"({"cmd":"state"})"}, "--size 1920x1080 --dpi 480");
    ASSERT_EQ(run.ExitCode, 0) << Stderr();
    ASSERT_EQ(run.Answers.size(), 2u) << run.Raw;
    const json& layout = run.Answers[1]["state"]["layout"];
    EXPECT_EQ(layout["dpi"], 480.0);
    EXPECT_EQ(layout["cards"].size(), 52u);
    EXPECT_EQ(layout["slots"]["columns"].size(), 7u);
    EXPECT_EQ(layout["slots"]["foundations"].size(), 4u);
    for (const char* path : {"Bottom/BtnSetting", "Bottom/BtnUndo", "Middle/BtnResetBackCards"})
        EXPECT_TRUE(layout["buttons"].contains(path)) << path;
    EXPECT_EQ(layout["bar"][1].get<float>() + layout["bar"][3].get<float>(), 1080);

    // The deal: a column's top card shows whole, the card under it a strip; the stock shows
    // only its top card.
    const json& columns = run.Answers[1]["state"]["piles"]["columns"];
    const json& top = layout["cards"][columns[6].back()["card"].get<std::string>()];
    EXPECT_EQ(top["hit"], top["rect"]);
    const json& under = layout["cards"][columns[6][5]["card"].get<std::string>()];
    EXPECT_LT(under["hit"][3].get<float>(), under["rect"][3].get<float>());
    const json& stock = run.Answers[1]["state"]["piles"]["stock"];
    EXPECT_TRUE(layout["cards"][stock[0].get<std::string>()]["hit"].is_null());

    const json& slot = layout["slots"]["foundations"][3];
    const float x = slot[0].get<float>() + slot[2].get<float>() / 2;
    const float y = slot[1].get<float>() + slot[3].get<float>() - 6; // its lower edge, once over the gear
    const std::string down =
        R"({"cmd":"pointer","phase":"down","x":)" + std::to_string(x) + R"(,"y":)" + std::to_string(y) + "}";
    const std::string up =
        R"({"cmd":"pointer","phase":"up","x":)" + std::to_string(x) + R"(,"y":)" + std::to_string(y) + "}";
    ScriptRun tapped =
        Play({R"({"cmd":"step","seconds":3})", down, up, R"({"cmd":"step","seconds":1})", R"({"cmd":"state"})"},
             "--size 1920x1080 --dpi 480");
    ASSERT_EQ(tapped.Answers.size(), 5u) << tapped.Raw;
    const json& panels = tapped.Answers[4]["state"]["panels"];
    EXPECT_EQ(std::count(panels.begin(), panels.end(), "SettingPanel"), 0) << panels.dump();
}

} // namespace
} // namespace corvella
