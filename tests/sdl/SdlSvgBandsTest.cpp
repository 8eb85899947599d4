// A large SVG made a band of rows at a time: the same pixels as one raster, in several steps,
// and the texture cache then draws it without making it again.
#include "SdlTestSupport.h"

#include "backends/sdl/SdlSvgBands.h"
#include "backends/sdl/SdlTextureCache.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>

namespace corvella::testing {
namespace {

const std::string Cover = FixtureAssets() + "/Sprites/Test/cover.svg";

class SdlSvgBandsTest : public HeadlessSdl {};

TEST_F(SdlSvgBandsTest, TheBandsMakeThePixelsOfOneRaster) {
    std::unique_ptr<SdlSvgBands> bands = SdlSvgBands::Start(Cover, 900);
    ASSERT_TRUE(bands);
    int steps = 0;
    while (!bands->Done() && steps < 100) {
        ASSERT_TRUE(bands->Step());
        ++steps;
    }
    SurfaceHandle banded = bands->Take();
    SDL_RWops* source = SDL_RWFromFile(Cover.c_str(), "rb");
    SurfaceHandle whole(IMG_LoadSizedSVG_RW(source, 900, 0));
    SDL_RWclose(source);
    ASSERT_TRUE(banded && whole);
    ASSERT_EQ(banded->w, whole->w);
    ASSERT_EQ(banded->h, whole->h);
    EXPECT_EQ(steps, (whole->h + SdlSvgBands::BandRows - 1) / SdlSvgBands::BandRows);

    // Edges crossing a band's border are shaded as in one piece, but for a rare rounding.
    int worst = 0;
    int off = 0;
    for (int y = 0; y < whole->h; ++y) {
        for (int x = 0; x < whole->w; ++x) {
            const Rgba a = PixelAt(banded.get(), x, y);
            const Rgba b = PixelAt(whole.get(), x, y);
            int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
            worst = std::max(worst, d);
            if (d > 1) ++off;
        }
    }
    EXPECT_LE(worst, 4);
    EXPECT_LT(off, whole->w * whole->h / 1000);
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
