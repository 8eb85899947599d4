// A large SVG made a band of rows at a time: the same pixels as one raster, in several steps,
// and the texture cache then draws it without making it again.
#include "SdlTestSupport.h"

#include "backends/sdl/SdlSvgBands.h"
#include "backends/sdl/SdlTextureCache.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace corvella::testing {
namespace {

const std::string Cover = FixtureAssets() + "/Sprites/Test/cover.svg";

class SdlSvgBandsTest : public HeadlessSdl {};

SurfaceHandle Banded(const std::string& file, int width, bool leaveOut, int* steps = nullptr) {
    std::unique_ptr<SdlSvgBands> bands = SdlSvgBands::Start(file, width, leaveOut);
    EXPECT_TRUE(bands) << file;
    if (!bands) return nullptr;
    int made = 0;
    while (!bands->Done() && made < 1000) {
        EXPECT_TRUE(bands->Step()) << file;
        ++made;
    }
    if (steps) *steps = made;
    return bands->Take();
}

SurfaceHandle Whole(const std::string& file, int width) {
    SDL_RWops* source = SDL_RWFromFile(file.c_str(), "rb");
    SurfaceHandle whole(IMG_LoadSizedSVG_RW(source, width, 0));
    SDL_RWclose(source);
    return whole;
}

// Pixels more than `levels` apart in some channel; -1 for pictures of different sizes.
int PixelsApart(SDL_Surface* a, SDL_Surface* b, int levels) {
    if (!a || !b || a->w != b->w || a->h != b->h) return -1;
    int apart = 0;
    for (int y = 0; y < a->h; ++y) {
        for (int x = 0; x < a->w; ++x) {
            const Rgba p = PixelAt(a, x, y);
            const Rgba q = PixelAt(b, x, y);
            if (std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b), std::abs(p.a - q.a)}) > levels)
                ++apart;
        }
    }
    return apart;
}

TEST_F(SdlSvgBandsTest, TheBandsMakeThePixelsOfOneRaster) {
    int steps = 0;
    SurfaceHandle lean = Banded(Cover, 900, true, &steps);
    SurfaceHandle full = Banded(Cover, 900, false);
    SurfaceHandle whole = Whole(Cover, 900);
    ASSERT_TRUE(lean && full && whole);
    EXPECT_EQ(steps, (whole->h + SdlSvgBands::BandRows - 1) / SdlSvgBands::BandRows);
    // Moved, scaled and turned groups, arcs and strokes: what a band leaves out is outside it.
    EXPECT_EQ(PixelsApart(lean.get(), full.get(), 0), 0);
    // Edges crossing a band's border are shaded as in one piece, but for a rare rounding.
    const int apart = PixelsApart(lean.get(), whole.get(), 8);
    EXPECT_GE(apart, 0);
    EXPECT_LT(apart, whole->w * whole->h / 500);
}

// The game's own large pictures: the shapes a band leaves out change none of its pixels,
// and the bands give the picture of one raster but for the rounding of a gradient here and
// there (about a pixel in a thousand).
TEST_F(SdlSvgBandsTest, ThePromotedGamesCoversComeOutTheSameInBands) {
    for (const char* game : {"freecell", "pyramid", "spider"}) {
        const std::string file = std::string(CORVELLA_ASSETS_DIR) + "/Sprites/Recommand/" + game + "_desc.svg";
        SurfaceHandle lean = Banded(file, 976, true);
        SurfaceHandle full = Banded(file, 976, false);
        SurfaceHandle whole = Whole(file, 976);
        ASSERT_TRUE(lean && full && whole) << game;
        EXPECT_EQ(PixelsApart(lean.get(), full.get(), 0), 0) << game;
        const int apart = PixelsApart(lean.get(), whole.get(), 8);
        EXPECT_GE(apart, 0) << game;
        EXPECT_LT(apart, whole->w * whole->h / 500) << game;
    }
}

// Path numbers in SVG's compact forms (exponents, signs and points as separators) place each
// shape where the rasteriser puts it, so no band leaves out a shape that reaches it.
TEST_F(SdlSvgBandsTest, CompactPathNumbersKeepEachShapeInItsBands) {
    const std::string file = ::testing::TempDir() + "/compact_numbers.svg";
    std::ofstream(file) << R"(<svg xmlns="http://www.w3.org/2000/svg" width="400" height="200" viewBox="0 0 400 200">)"
                        << R"(<path d="M10 1.2e2h30v2E1h-30z" fill="#f00"/>)"
                        << R"(<path d="M60+170 90+170 90 19e1 60 190z" fill="#0f0"/>)"
                        << R"(<path d="M110.5.5e2h30v.2e2h-30z" fill="#00f"/>)"
                        << R"(<path d="M160-10 190-10 190 3e+1 160 3E1z" fill="#ff0"/>)"
                        << R"(<path d="M210 150l3e1-0 0 1e-0 0 2.5e1 -3e1 0z" fill="#0ff"/>)"
                        << "</svg>";
    SurfaceHandle lean = Banded(file, 800, true);
    SurfaceHandle full = Banded(file, 800, false);
    ASSERT_TRUE(lean && full);
    EXPECT_EQ(PixelsApart(lean.get(), full.get(), 0), 0);
    EXPECT_EQ(PixelAt(lean.get(), 50, 260), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(PixelAt(lean.get(), 250, 120), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(PixelAt(lean.get(), 450, 340), (Rgba{0, 255, 255, 255}));
}

TEST_F(SdlSvgBandsTest, TheRendererMakesALargePictureInStepsAndDrawsItWithoutMakingItAgain) {
    const DrawItem cover = SpriteItem("Test/cover", {100, 75}, {900, 506.25f});
    const DrawItem small = SpriteItem("Test/cover", {100, 75}, {160, 90});
    int steps = 0;
    bool done = false;
    while (!done && steps < 100) {
        SdlTextureWork work = renderer->PrepareStep(cover, done);
        EXPECT_EQ(work.Sprites, done ? 1 : 0);
        ++steps;
    }
    EXPECT_GT(steps, 3);
    bool smallDone = false;
    renderer->PrepareStep(small, smallDone); // a small raster comes at once
    EXPECT_TRUE(smallDone);

    const uint64_t made = renderer->Sprites().RastersMade();
    renderer->Render(std::vector<DrawItem>{cover, small}, Color::Black());
    EXPECT_EQ(renderer->Sprites().RastersMade(), made);
}

} // namespace
} // namespace corvella::testing
