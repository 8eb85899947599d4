/*
 * Checks text drawing by the ink it leaves on a black frame, and by the sizes and counters the
 * text cache reports. Drawing tests build a label, render it on a 400x200 renderer and bound its
 * ink, while the cache tests query the cache directly. That larger renderer is made at first need
 * and then kept for the rest of the test, so a test with its own fonts has to install its renderer
 * before it draws. Tests that need the fallback fonts skip themselves when these are not
 * installed.
 */
#include "SdlTestSupport.h"

#include "engine/Text.h"

#include <sys/resource.h>

#include <filesystem>
#include <vector>

namespace corvella::testing {
namespace {

// Opaque because Near compares alpha too: with another alpha the whole cleared frame would count
// as ink.
constexpr Rgba Black = {0, 0, 0, 255};

class SdlTextTest : public HeadlessSdl {
protected:
    // Draws one text item over the rect centred at (200, 100) of size 300x100 on a
    // 400x200 frame and returns the frame.
    SurfaceHandle DrawLabel(const Text& label, float pixels = 32, Vec2 size = {300, 100}, Color tint = Color::White()) {
        // A renderer already in place is kept, whatever its fonts, so several draws in one test go
        // through the same one.
        if (!big) big = MakeRenderer({400, 200});
        DrawItem item;
        item.Type = DrawItem::Kind::Text;
        item.Center = {200, 100};
        item.Size = size;
        item.Tint = tint;
        // The item points to the caller's label, which therefore has to outlive the Render call
        // below.
        item.Label = &label;
        item.FontPixels = pixels;
        big->Render(std::vector<DrawItem>{item}, Color::Black());
        std::string error;
        SurfaceHandle frame = big->Capture(error);
        EXPECT_TRUE(frame) << error;
        return frame;
    }

    static std::unique_ptr<Text> Label(std::string value, TextAlign horizontal = TextAlign::Center,
                                       TextAlign vertical = TextAlign::Center) {
        auto label = std::make_unique<Text>();
        label->Value = std::move(value);
        label->HorizontalAlign = horizontal;
        label->VerticalAlign = vertical;
        return label;
    }

    std::unique_ptr<SdlRenderer> big;
};

TEST_F(SdlTextTest, TextIsAlignedInsideItsRect) {
    // The rect spans x 50..350, y 50..150. Ink sits inside the line box, so vertical
    // checks allow for the font's ascent and descent.
    struct Case {
        TextAlign Horizontal, Vertical;
        int WantLeft, WantRight; // -1: not checked
        int WantTop, WantBottom;
    };
    const Case cases[] = {
        {TextAlign::Center, TextAlign::Center, -1, -1, -1, -1},
        {TextAlign::Start, TextAlign::Start, 50, -1, 50, -1},
        {TextAlign::End, TextAlign::End, -1, 350, -1, 150},
    };
    for (const Case& c : cases) {
        auto label = Label("Hello", c.Horizontal, c.Vertical);
        SurfaceHandle frame = DrawLabel(*label);
        ASSERT_TRUE(frame);
        SDL_Rect ink = InkBounds(frame.get(), Black);
        // A minimum size makes sure the positions below are taken from a whole word and not from a
        // few stray pixels.
        ASSERT_GT(ink.w, 40);
        ASSERT_GT(ink.h, 15);
        int centreX = ink.x + ink.w / 2;
        int centreY = ink.y + ink.h / 2;
        // The middle is checked only on a centred axis; the Start and End cases check the one edge
        // the text is pushed against.
        if (c.Horizontal == TextAlign::Center) {
            EXPECT_NEAR(centreX, 200, 3);
        }
        if (c.Vertical == TextAlign::Center) {
            EXPECT_NEAR(centreY, 100, 6);
        }
        if (c.WantLeft >= 0) {
            EXPECT_NEAR(ink.x, c.WantLeft, 5);
        }
        if (c.WantRight >= 0) {
            // ink.x + ink.w is one past the last ink column, which is comparable with the rect's
            // right edge at 200 + 300 / 2 = 350.
            EXPECT_NEAR(ink.x + ink.w, c.WantRight, 5);
        }
        if (c.WantTop >= 0) {
            EXPECT_NEAR(ink.y, c.WantTop, 10);
        }
        if (c.WantBottom >= 0) {
            EXPECT_NEAR(ink.y + ink.h, c.WantBottom, 12);
        }
    }
}

TEST_F(SdlTextTest, RotatedTextKeepsItsPlaceInTheTurnedRect) {
    // A 180x60 rect turned clockwise by 90 degrees: its start edge is at the top (y 10).
    auto label = Label("Hello", TextAlign::Start);
    if (!big) big = MakeRenderer({400, 200});
    DrawItem item;
    item.Type = DrawItem::Kind::Text;
    item.Center = {200, 100};
    item.Size = {180, 60};
    // Turned about its centre, the 180 width spans y 100 - 90 = 10 to 190 and the 60 height spans
    // x 170 to 230. The text is centred across its height, so its ink should lie around x 200.
    item.Rotation = 90;
    item.Label = label.get();
    item.FontPixels = 32;
    big->Render(std::vector<DrawItem>{item}, Color::Black());
    std::string error;
    SurfaceHandle frame = big->Capture(error);
    ASSERT_TRUE(frame) << error;
    SDL_Rect ink = InkBounds(frame.get(), Black);
    EXPECT_GT(ink.h, ink.w); // running down the screen
    EXPECT_NEAR(ink.y, 10, 5);
    EXPECT_NEAR(ink.x + ink.w / 2, 200, 6);
}

TEST_F(SdlTextTest, TintColoursTheText) {
    auto label = Label("Tint");
    SurfaceHandle frame = DrawLabel(*label, 40, {300, 100}, {1, 0, 0, 1});
    ASSERT_TRUE(frame);
    SDL_Rect ink = InkBounds(frame.get(), Black);
    ASSERT_GT(ink.w, 0);
    bool solidRed = false;
    for (int y = ink.y; y < ink.y + ink.h; ++y) {
        for (int x = ink.x; x < ink.x + ink.w; ++x) {
            Rgba pixel = PixelAt(frame.get(), x, y);
            // Red over black leaves green and blue at zero even on smoothed edges, where partly
            // covered pixels are only a darker red.
            ASSERT_EQ(pixel.g, 0);
            ASSERT_EQ(pixel.b, 0);
            solidRed = solidRed || pixel.r > 250;
        }
    }
    // Edge pixels alone could be dim, so at least one pixel has to show the tint at nearly full
    // strength.
    EXPECT_TRUE(solidRed);
}

TEST_F(SdlTextTest, ShrinkToFitKeepsTheTextInsideTheWidth) {
    auto label = Label("A rather long line of text");
    SurfaceHandle wide = DrawLabel(*label, 32, {100, 60});
    ASSERT_TRUE(wide);
    EXPECT_GT(InkBounds(wide.get(), Black).w, 100); // overflows unless asked to fit

    label->ShrinkToFit = true;
    SurfaceHandle fitted = DrawLabel(*label, 32, {100, 60});
    ASSERT_TRUE(fitted);
    SDL_Rect ink = InkBounds(fitted.get(), Black);
    // The lower bound catches a text shrunk much further than the 100-wide box asks for.
    EXPECT_GT(ink.w, 80);
    EXPECT_LE(ink.w, 100);
    EXPECT_NEAR(ink.x + ink.w / 2, 200, 3);

    // Lines that fit the width but not the height shrink to the height.
    auto lines = Label("One\nTwo\nThree\nFour");
    lines->ShrinkToFit = true;
    // The width of 300 is ample here, so the height decides: four lines in 60 pixels leave 15 for
    // each, well below the 32 asked for.
    SurfaceHandle tall = DrawLabel(*lines, 32, {300, 60});
    ASSERT_TRUE(tall);
    SDL_Rect block = InkBounds(tall.get(), Black);
    EXPECT_GT(block.h, 40);
    EXPECT_LE(block.h, 60);
}

TEST_F(SdlTextTest, AShrinkGroupDrawsItsRowAtTheSizeItsTightestTextNeeds) {
    // A selector row of three 100-wide buttons: "Landscape" must shrink, so "Portrait" and
    // "Auto" shrink with it; the same group name in another dialog is another row.
    auto portrait = Label("Portrait");
    auto landscape = Label("Landscape");
    auto automatic = Label("Auto");
    auto elsewhere = Label("Auto");
    auto alone = Label("Auto");
    // All five start as members of one row; the two lines after the loop then take elsewhere and
    // alone out of it.
    for (Text* label : {portrait.get(), landscape.get(), automatic.get(), elsewhere.get(), alone.get()}) {
        label->ShrinkToFit = true;
        label->ShrinkGroup = "Orientation";
        label->ShrinkScope = 1;
    }
    // A row is identified by name and scope together: elsewhere shares the name but not the scope,
    // and alone shares the scope but has no name.
    elsewhere->ShrinkScope = 2;
    alone->ShrinkGroup.clear();
    if (!big) big = MakeRenderer({400, 200});
    std::vector<DrawItem> items;
    for (const Text* label : {portrait.get(), landscape.get(), automatic.get(), elsewhere.get(), alone.get()}) {
        DrawItem item;
        item.Type = DrawItem::Kind::Text;
        item.Center = {200, 100};
        item.Size = {100, 40};
        item.Label = label;
        item.FontPixels = 32;
        items.push_back(item);
    }
    // The sizes come back in the order of the items, so drawn[1] belongs to "Landscape" and sets
    // the size expected of drawn[0] and drawn[2].
    const std::vector<float> drawn = big->DrawnFontPixels(items);
    ASSERT_EQ(drawn.size(), items.size());
    EXPECT_LT(drawn[1], 30.0f) << "the long label shrinks";
    // The text is measured at the size it was given and must fit the 100-wide box, with half a
    // pixel allowed for rounding.
    EXPECT_LE(big->MeasureText("Landscape", drawn[1], false).x, 100.5f) << "and fits";
    EXPECT_FLOAT_EQ(drawn[0], drawn[1]);
    EXPECT_FLOAT_EQ(drawn[2], drawn[1]);
    EXPECT_FLOAT_EQ(drawn[3], 32.0f) << "another dialog's row keeps its size";
    EXPECT_FLOAT_EQ(drawn[4], 32.0f) << "a label of no group keeps its size";

    // Drawn, a shorter label of the row is as small as the long one, smaller than alone.
    const auto inkHeight = [&](const std::vector<DrawItem>& row) {
        big->Render(row, Color::Black());
        std::string error;
        SurfaceHandle frame = big->Capture(error);
        return frame ? InkBounds(frame.get(), Black).h : 0;
    };
    DrawItem longOffFrame = items[1];
    longOffFrame.Center = {-500, -500}; // still in the row, but draws nothing on the frame
    const int grouped = inkHeight({items[0], longOffFrame});
    // Without the long label among the items, "Portrait" is the whole row and is held back only by
    // its own box.
    const int single = inkHeight({items[0]});
    EXPECT_LT(grouped, single);
}

TEST_F(SdlTextTest, ChineseTextUsesTheFallbackFont) {
    if (!std::filesystem::exists(FontSet{}.Fallback)) GTEST_SKIP() << "no fallback font installed";
    // Capturing starts before the first draw, so a complaint about a font or a glyph would be
    // among the lines checked at the end.
    LogCapture log;
    auto label = Label("你好");
    SurfaceHandle frame = DrawLabel(*label, 40);
    ASSERT_TRUE(frame);
    SDL_Rect ink = InkBounds(frame.get(), Black);
    EXPECT_GT(ink.w, 50); // two full-width glyphs, not two narrow boxes
    EXPECT_GT(ink.h, 25);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SdlTextTest, ChineseBoldIsARealBoldFaceAndThickenedFallbackWithoutIt) {
    const FontSet fonts;
    if (!std::filesystem::exists(fonts.Fallback) || !std::filesystem::exists(fonts.FallbackBold))
        GTEST_SKIP() << "no Chinese fonts installed";
    auto label = Label("翻统计");
    label->Bold = true;
    // Ink of the text at 48 pixels, drawn with these fonts, and the lines logged meanwhile.
    const auto draw = [&](const FontSet& set, std::vector<LogLine>& logged) {
        // The capture begins before the renderer is made, so lines from setting up the fonts and
        // from drawing are both collected. They are copied out before it goes out of scope.
        LogCapture log;
        SdlRendererOptions options;
        options.Fonts = set;
        // Replaces the renderer of the previous call; DrawLabel makes one only when there is none,
        // so it would otherwise go on drawing with the earlier fonts.
        big = MakeRenderer({400, 200}, options);
        SurfaceHandle frame = DrawLabel(*label, 48);
        logged = log.Lines();
        return frame;
    };
    std::vector<LogLine> logged;
    SurfaceHandle real = draw(fonts, logged);
    ASSERT_TRUE(real);
    EXPECT_TRUE(logged.empty());
    const SDL_Rect ink = InkBounds(real.get(), Black);
    EXPECT_GT(ink.w, 100); // three full-width glyphs

    FontSet noBold = fonts;
    noBold.FallbackBold = "/nonexistent/Bold.ttc";
    SurfaceHandle thickened = draw(noBold, logged);
    ASSERT_TRUE(thickened);
    // Has to stop the test on failure, because the next check reads logged[0].
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].Text.find("bold fallback"), std::string::npos) << logged[0].Text;
    EXPECT_GT(InkBounds(thickened.get(), Black).w, 100) << "still drawn";
    // White text on black has equal colour channels, so comparing red alone is enough to tell the
    // two frames apart.
    int differing = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 400; ++x) differing += PixelAt(real.get(), x, y).r != PixelAt(thickened.get(), x, y).r;
    EXPECT_GT(differing, 200) << "the real bold face draws other glyphs than the thickened one";
}

TEST_F(SdlTextTest, FallbackFontsThatArriveLaterAreInfoUntilThenAndRedrawTheTextsOnceThere) {
    const FontSet installed;
    if (!std::filesystem::exists(installed.Fallback)) GTEST_SKIP() << "no fallback font installed";
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "sdl_text_late_fonts";
    // Clears what an earlier run may have left when it stopped before its own removal. A leftover
    // font would make the first draw succeed, and copy_file fails when its target exists.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    SdlRendererOptions options;
    options.Fonts.Fallback = (folder / "fallback.ttc").string();
    options.Fonts.FallbackBold = (folder / "bold.ttc").string();
    // The two paths above name files that do not exist yet. With this set, drawing without them
    // may log at Info level but no higher.
    options.Fonts.FallbacksLater = true;
    big = MakeRenderer({400, 200}, options);
    auto label = Label("你好");
    LogCapture log;
    SurfaceHandle before = DrawLabel(*label, 40);
    ASSERT_TRUE(before);
    EXPECT_LT(InkBounds(before.get(), Black).w, 50) << "no full-width glyphs without the font";
    for (const LogLine& line : log.Lines()) EXPECT_EQ(line.Level, LogLevel::Info) << line.Text;

    // Only the regular fallback is put in place, which is enough because the label is not bold.
    // The file has to be there before FontsArrived is called.
    std::filesystem::copy_file(installed.Fallback, folder / "fallback.ttc");
    big->Texts().FontsArrived();
    // The same label at the same size is asked for again, so wider ink shows that the picture made
    // without the font was not reused.
    SurfaceHandle after = DrawLabel(*label, 40);
    ASSERT_TRUE(after);
    EXPECT_GT(InkBounds(after.get(), Black).w, 50) << "the text made again with the arrived font";
    std::filesystem::remove_all(folder);
}

TEST_F(SdlTextTest, MissingFontIsReportedOnceAndDrawsNothing) {
    LogCapture log;
    SdlRendererOptions options;
    options.Fonts.Regular = "/nonexistent/Font.ttf";
    options.Fonts.Fallback = "";
    big = MakeRenderer({400, 200}, options);
    auto label = Label("Hello");
    // Three frames tell a report made once from one made at each draw, which would be counted
    // three times.
    for (int frame = 0; frame < 3; ++frame) {
        SurfaceHandle pixels = DrawLabel(*label);
        ASSERT_TRUE(pixels);
        EXPECT_EQ(InkBounds(pixels.get(), Black).w, 0);
    }
    // Only lines that name the missing path are counted, so other messages, such as one about the
    // empty fallback, do not disturb the result.
    int reports = 0;
    for (const LogLine& line : log.Lines())
        reports += line.Text.find("/nonexistent/Font.ttf") != std::string::npos ? 1 : 0;
    EXPECT_EQ(reports, 1);
}

TEST_F(SdlTextTest, MeasureTextGrowsWithTextSizeAndLines) {
    Vec2 short32 = renderer->MeasureText("Hi", 32, false);
    Vec2 long32 = renderer->MeasureText("Hi there", 32, false);
    Vec2 long64 = renderer->MeasureText("Hi there", 64, false);
    Vec2 twoLines = renderer->MeasureText("Hi there\nHi", 32, false);
    EXPECT_GT(short32.x, 10);
    EXPECT_GT(long32.x, short32.x * 2);
    // Twice the font size should give twice the width; a tenth is allowed because glyph widths
    // need not scale exactly.
    EXPECT_NEAR(long64.x, long32.x * 2, long32.x * 0.1f);
    // The widest line decides the width, so the short second line adds only height.
    EXPECT_NEAR(twoLines.x, long32.x, 1);
    EXPECT_GT(twoLines.y, long32.y * 1.8f);
    EXPECT_GT(renderer->MeasureText("Hi there", 32, true).x, long32.x); // bold is wider
    EXPECT_EQ(renderer->MeasureText("", 32, false), (Vec2{0, 0}));
}

TEST_F(SdlTextTest, ALongTextAtALargeSizeIsRenderedSmallerAndScaledToItsSize) {
    // At their own sizes, these texts' rasters would take about 1 GB each.
    const std::string line(200, 'W');
    const std::string longer(8000, 'W');
    // ru_maxrss is the highest resident size the process has reached so far, so the difference is
    // how far the two Get calls raised that peak. The limit of 256 * 1024 kilobytes is 256 MB.
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    const SdlTextCache::Rendered rendered = renderer->Texts().Get(line, 1000, false, TextAlign::Center);
    const SdlTextCache::Rendered smallest = renderer->Texts().Get(longer, 300, false, TextAlign::Center);
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 256 * 1024) << "kilobytes more at the peak";

    ASSERT_TRUE(rendered.Texture);
    EXPECT_LE(rendered.Width, SdlTextCache::MaxRasterPixels);
    // Compared with the rendered step for 1000 and not with 1000 itself, since RenderedSize may
    // already change the size of a text that fits.
    EXPECT_LT(rendered.RenderedPixels, SdlTextCache::RenderedSize(1000));
    // Scales the raster's width back to the size asked for. A raster 4000 wide made at 250, for
    // example, would stand for 4000 * 1000 / 250 = 16000 pixels, which should be near the measured
    // width.
    const float drawnWidth = static_cast<float>(rendered.Width) * 1000 / static_cast<float>(rendered.RenderedPixels);
    const float width = renderer->MeasureText(line, 1000, false).x;
    EXPECT_NEAR(drawnWidth, width, width * 0.05f);
    // Even at one pixel the longer text is wider than a raster may be; it is made that small.
    ASSERT_TRUE(smallest.Texture);
    EXPECT_EQ(smallest.RenderedPixels, 1);
    // A text that fits keeps its size.
    EXPECT_EQ(renderer->Texts().Get("W", 1000, false, TextAlign::Center).RenderedPixels,
              SdlTextCache::RenderedSize(1000));
}

// Fitting a text to its box measures it instead of making its texture; the measured size must
// be the size the texture has, or a fitted text would come out at another size than before.
TEST_F(SdlTextTest, AMeasuredTextHasTheSizeOfItsTextureAndMakesNone) {
    struct Case {
        const char* Text;
        float Pixels;
        bool Bold;
        // True where measuring alone gives the answer. The text of two lines and the one too wide
        // for its raster are the cases that need a texture.
        bool MeasuredOnly; // else the answer is Get's texture
    };
    const std::string wide(200, 'W'); // its raster is made at a smaller size
    const Case cases[] = {
        {"Keep Playing", 32, false, true},
        {"Quit", 57.3f, true, true},                      // a stepped size, bold
        {"\xC3\x85gjy|", 40, false, true},                // ink above the ascent and below the descent
        {"\xE4\xB8\xAD\xE6\x96\x87 OK", 30, false, true}, // the fallback font's characters
        {"Two\nlines", 32, false, false},
        {wide.c_str(), 1000, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        SdlTextCache& texts = renderer->Texts();
        // The counter runs on through all the cases, so each one looks only at the difference from
        // its own start.
        const uint64_t before = texts.TexturesMade();
        const std::optional<SdlTextCache::Rendered> sized = texts.SizeOf(c.Text, c.Pixels, c.Bold, TextAlign::Center);
        ASSERT_TRUE(sized.has_value());
        EXPECT_EQ(texts.TexturesMade() - before, c.MeasuredOnly ? 0u : 1u);
        // Asked between SizeOf and Get, so the answer has to come from what SizeOf left behind and
        // not from Get.
        const std::optional<SdlTextCache::Rendered> known =
            texts.KnownSizeOf(c.Text, c.Pixels, c.Bold, TextAlign::Center);
        ASSERT_TRUE(known.has_value());
        // Get comes last because a texture made earlier would hide whether SizeOf made one itself.
        // Its result is the reference for both answers.
        const SdlTextCache::Rendered made = texts.Get(c.Text, c.Pixels, c.Bold, TextAlign::Center);
        ASSERT_TRUE(made.Texture);
        for (const SdlTextCache::Rendered& answer : {*sized, *known}) {
            EXPECT_EQ(answer.Width, made.Width);
            EXPECT_EQ(answer.Height, made.Height);
            EXPECT_EQ(answer.RenderedPixels, made.RenderedPixels);
        }
    }
    EXPECT_FALSE(renderer->Texts().SizeOf("", 32, false, TextAlign::Center).has_value());
    // KnownSizeOf only recalls earlier answers: a text nobody has asked about gets no size, where
    // SizeOf would work one out.
    EXPECT_FALSE(renderer->Texts().KnownSizeOf("Never seen", 32, false, TextAlign::Center).has_value());

    // A text shrunk to its box is made once, at the size it is drawn at.
    auto label = Label("A rather long line of text");
    label->ShrinkToFit = true;
    // This is the first use of the larger renderer in this test, so its count starts at zero. A
    // second texture would mean the text was also made at the unshrunk size of 32.
    ASSERT_TRUE(DrawLabel(*label, 32, {100, 60}));
    EXPECT_EQ(big->Texts().TexturesMade(), 1u);
}

TEST_F(SdlTextTest, FontSizesShareRenderedSteps) {
    EXPECT_EQ(SdlTextCache::RenderedSize(13.4f), 13);
    // Sizes from 32 up go to the next step and not the nearest: 40.2 becomes 42 although 40 is
    // closer, and so shares its raster size with 41.
    EXPECT_EQ(SdlTextCache::RenderedSize(40.2f), 42); // steps of 2 from 32
    EXPECT_EQ(SdlTextCache::RenderedSize(41.0f), 42);
    EXPECT_EQ(SdlTextCache::RenderedSize(100.5f), 104); // steps of 4 from 64
    // Sizes beyond the largest step are cut to the maximum, so a larger text has to be scaled up
    // when drawn.
    EXPECT_EQ(SdlTextCache::RenderedSize(5000), SdlTextCache::MaxFontPixels);
    // Sweeps across the step borders at 32 and 64. A raster may be at most half a pixel smaller
    // than asked, and at most 7 percent and half a pixel larger: for 100.5 that allows 100 to
    // about 108, and 104 lies between.
    for (float size = 1; size < 300; size += 0.37f) {
        int rendered = SdlTextCache::RenderedSize(size);
        ASSERT_GE(static_cast<float>(rendered), size - 0.5f) << size;
        ASSERT_LE(static_cast<float>(rendered), size * 1.07f + 0.5f) << size;
    }
}

} // namespace
} // namespace corvella::testing
