// The settings through the real program: every choice shows at once and is still there after
// a restart.

#include "app/ScriptHarness.h"

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace corvella {

using namespace corvella::testing;

namespace {

// Changes the settings through the panels of a running game, then starts the program again on the
// same data folder and reads them back. Choices that show on the table are checked in screenshots:
// Shot writes the command, Load turns the picture into 32-bit pixels, and Changed counts the
// pixels that differ inside a rectangle. Stored values are checked in the state answers, which are
// found by their index in the list of commands.
struct Picture {
    // Owns the pixels and frees them through SDL. It stays null when loading fails, and the sizes
    // then read as 0.
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> Surface{nullptr, SDL_FreeSurface};
    int Width() const { return Surface ? Surface->w : 0; }
    int Height() const { return Surface ? Surface->h : 0; }
    // Needs a loaded surface and a point inside it. Pitch is in bytes and a pixel takes four, so
    // with a pitch of 2880 the point (5, 2) is element 2 * 720 + 5 = 1445.
    uint32_t At(int x, int y) const {
        return static_cast<const uint32_t*>(
            Surface->pixels)[static_cast<size_t>(y) * static_cast<size_t>(Surface->pitch / 4) + static_cast<size_t>(x)];
    }
};

Picture Load(const fs::path& path) {
    Picture picture;
    if (SDL_Surface* loaded = IMG_Load(path.string().c_str())) {
        // At reads whole 32-bit values, so the picture is converted from whatever format the file
        // has. The result is a new surface, and the loaded one still has to be freed.
        picture.Surface.reset(SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0));
        SDL_FreeSurface(loaded);
    }
    return picture;
}

// How many pixels of the rect differ between two screenshots of the same size.
int Changed(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1) {
    int changed = 0;
    // x1 and y1 are excluded: the rect from (300, 1000) to (420, 1100) has 120 * 100 = 12000
    // pixels. It must lie inside both pictures.
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) changed += a.At(x, y) != b.At(x, y);
    }
    return changed;
}

std::string Shot(const fs::path& path) { return R"({"cmd":"screenshot","path":")" + path.string() + R"("})"; }

} // namespace

// The order of the clicks matters. Landscape is chosen and photographed first, then button 9 turns
// the screen back, so that the before and after pictures have the same shape and can be compared.
// Near the end button 10 is pressed again, so the restart has to find landscape, stored as 2.
TEST_F(ScriptTest, EverySettingShowsAtOnceAndSurvivesARestart) {
    const fs::path before = folder / "before.png";
    const fs::path opened = folder / "opened.png";
    const fs::path turned = folder / "turned.png";
    const fs::path after = folder / "after.png";
    ScriptRun first = Play({
        R"({"cmd":"step","seconds":3})",
        Shot(before),
        R"({"cmd":"state"})",
        R"({"cmd":"tap","node":"Bottom/BtnSetting"})",
        R"({"cmd":"step","seconds":0.5})",
        Shot(opened),
        R"({"cmd":"click","panel":"SettingPanel","index":10})",
        R"({"cmd":"step","seconds":0.5})",
        Shot(turned),
        R"({"cmd":"click","panel":"SettingPanel","index":9})",
        R"({"cmd":"click","panel":"SettingPanel","index":1})",
        R"({"cmd":"click","panel":"SettingPanel","index":2})",
        R"({"cmd":"click","panel":"SettingPanel","index":5})",
        R"({"cmd":"click","panel":"SettingPanel","index":6})",
        R"({"cmd":"step","seconds":0.5})",
        R"({"cmd":"click","panel":"BackgroundPanel","index":5})",
        R"({"cmd":"back"})",
        R"({"cmd":"click","panel":"SettingPanel","index":7})",
        R"({"cmd":"step","seconds":0.5})",
        R"({"cmd":"click","panel":"CardFacePanel","index":1})",
        R"({"cmd":"back"})",
        R"({"cmd":"click","panel":"SettingPanel","index":8})",
        R"({"cmd":"step","seconds":0.5})",
        R"({"cmd":"click","panel":"CardBackPanel","index":2})",
        R"({"cmd":"click","panel":"CardBackPanel","index":-1})",
        R"({"cmd":"click","panel":"SettingPanel","index":0})",
        R"({"cmd":"step","seconds":0.5})",
        Shot(after),
        R"({"cmd":"tap","node":"BtnResetBackCards"})",
        R"({"cmd":"step","seconds":0.5})",
        R"({"cmd":"state"})",
        R"({"cmd":"tap","node":"Bottom/BtnSetting"})",
        R"({"cmd":"step","seconds":0.5})",
        R"({"cmd":"click","panel":"SettingPanel","index":10})",
        R"({"cmd":"back"})",
        R"({"cmd":"step","seconds":1})",
        R"({"cmd":"state"})",
        R"({"cmd":"quit"})",
    });
    ASSERT_EQ(first.ExitCode, 0) << Stderr();
    ASSERT_EQ(first.Answers.size(), 38u) << first.Raw;
    for (const json& answer : first.Answers) EXPECT_TRUE(answer.value("ok", false)) << answer.dump();

    const json& opening = first.Answers[2]["state"];
    const json& drawn = first.Answers[30]["state"];
    const json& last = first.Answers[36]["state"];
    // Draw three reaches the running game at once; the game keeps its own scoring.
    EXPECT_EQ(drawn["piles"]["waste"].size(), opening["piles"]["waste"].size() + 3);
    EXPECT_EQ(drawn["piles"]["stock"].size() + 3, opening["piles"]["stock"].size());
    EXPECT_EQ(drawn["game"]["Draw3Card"], 3);
    // The choice of scoring goes into the settings, where the second run finds 3, and not into the
    // game being played.
    EXPECT_EQ(drawn["game"]["ScoreMode"], opening["game"]["ScoreMode"]);
    EXPECT_EQ(last["panels"], json::array({"NewGamePage"}));

    // Landscape turns the screen at once (the frame turns as a phone does) and portrait
    // turns it back.
    Picture portrait = Load(opened);
    Picture landscape = Load(turned);
    EXPECT_EQ(portrait.Width(), 720);
    EXPECT_EQ(landscape.Width(), 1280);
    EXPECT_EQ(landscape.Height(), 720);
    // Background, card faces and card backs changed on the table (the two card rects lie
    // inside the cards, so only a new picture changes them).
    Picture was = Load(before);
    Picture now = Load(after);
    ASSERT_EQ(now.Width(), 720);
    // Most of this rect's 12000 pixels have to change, while 500 are enough for the card rects of
    // 4500 and 9600.
    EXPECT_GT(Changed(was, now, 300, 1000, 420, 1100), 10000) << "the table background below the columns";
    EXPECT_GT(Changed(was, now, 640, 70, 690, 160), 500) << "the stock's back";
    EXPECT_GT(Changed(was, now, 20, 220, 100, 340), 500) << "column 0's face-up card";

    ScriptRun second = Play({
        R"({"cmd":"step","seconds":2})",
        R"({"cmd":"state"})",
        R"({"cmd":"quit"})",
    });
    ASSERT_EQ(second.ExitCode, 0) << Stderr();
    ASSERT_EQ(second.Answers.size(), 3u) << second.Raw;
    const json& settings = second.Answers[1]["state"]["settings"];
    EXPECT_EQ(settings["Sound"], false);
    EXPECT_EQ(settings["Draw3Card"], true);
    EXPECT_EQ(settings["ScoreMode"], 3);
    EXPECT_EQ(settings["BackGroundIndex"], 5);
    EXPECT_EQ(settings["CardFaceIndex"], 1);
    EXPECT_EQ(settings["CardBackIndex"], 2);
    EXPECT_EQ(settings["Orientation"], 2);
    // The settings hold Draw3Card as true or false, the game holds it as the number of cards
    // drawn.
    EXPECT_EQ(second.Answers[1]["state"]["game"]["Draw3Card"], 3) << "the resumed game draws three";
}

} // namespace corvella
