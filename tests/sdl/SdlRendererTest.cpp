/*
 * Draws small scenes through a headless SdlRenderer, reads the finished frame back and compares
 * single pixels with the colours worked out by hand. A scene is a list of DrawItems placed by
 * centre and size in pixels, with y growing downwards. Render has to come before Frame, which
 * captures what was drawn. Other tests ask the renderer's texture cache directly for textures and
 * follow its entries, bytes and rasters, because reuse and eviction cannot be seen in the pixels.
 * The log is captured where a problem must be reported once and not once per frame.
 */
#include "SdlTestSupport.h"

#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Node.h"

#include <SDL_image.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <vector>

namespace corvella::testing {
namespace {

using SdlRendererTest = HeadlessSdl;

// These channels run from 0 to 255, while the tints of draw items run from 0 to 1.
constexpr Rgba Black = {0, 0, 0, 255};
constexpr Rgba Red = {255, 0, 0, 255};
constexpr Rgba Blue = {0, 0, 255, 255};
constexpr Rgba White = {255, 255, 255, 255};

struct Probe {
    int X, Y;
    Rgba Want;
};

// Near allows a small difference, which rounding in blending and scaling needs. A wrong pixel does
// not end the loop, so one run reports all the probes that miss.
void ExpectPixels(SDL_Surface* frame, const std::vector<Probe>& probes) {
    for (const Probe& probe : probes) {
        Rgba got = PixelAt(frame, probe.X, probe.Y);
        EXPECT_TRUE(Near(got, probe.Want))
            << "at (" << probe.X << "," << probe.Y << ") got " << got << " want " << probe.Want;
    }
}

TEST_F(SdlRendererTest, SolidRectsAreTintedBlendedInOrderAndRotatedAboutTheirCentre) {
    std::vector<DrawItem> items = {
        Solid({60, 50}, {80, 40}, {1, 0, 0, 1}),         // x 20..100, y 30..70
        Solid({100, 50}, {40, 20}, {0, 0, 1, 0.5f}),     // half-transparent blue over red and black
        Solid({160, 100}, {60, 10}, Color::White(), 90), // turns into x 155..165, y 70..130
    };
    renderer->Render(items, Color::Black());
    SurfaceHandle frame = Frame();
    ASSERT_TRUE(frame);
    // Most probes lie just inside or just outside an edge, so a shift of a few pixels is noticed.
    // Half of 255 is 127.5, hence the 128 where the blue is blended.
    ExpectPixels(frame.get(), {
                                  {21, 31, Red},
                                  {99, 69, Red},
                                  {19, 50, Black},
                                  {60, 29, Black},
                                  {60, 71, Black},
                                  {90, 50, {128, 0, 128, 255}}, // blue at half alpha over red
                                  {110, 50, {0, 0, 128, 255}},  // over black
                                  {160, 72, White},
                                  {160, 128, White},
                                  {156, 100, White},
                                  {140, 100, Black},
                                  {175, 100, Black},
                                  {160, 66, Black},
                                  {160, 134, Black},
                              });
}

TEST_F(SdlRendererTest, SpritesFillTheirRectTintedFlippedAndFitted) {
    // halves.svg: red left half, blue right half, 40x20. tile.png: green left, white right.
    std::vector<DrawItem> items = {
        SpriteItem("Test/halves", {50, 30}, {80, 40}),   // x 10..90, y 10..50
        SpriteItem("Test/halves", {150, 30}, {-80, 40}), // mirrored
        SpriteItem("Test/tile", {50, 100}, {80, 40}, {1, 0.5f, 1, 1}),
        SpriteItem("Test/halves", {150, 105}, {80, 80}), // fitted: 80x40, y 85..125
        SpriteItem("Test/halves", {100, 67}, {30, 16}),  // turned clockwise: red on top
    };
    // The 40x20 picture doubles to 80x40 inside its 80x80 box and stays centred, so the probes at
    // y 80 and 130 find the background.
    items[3].PreserveAspect = true;
    // A quarter turn makes the 30x16 box 16 wide and 30 high: x 92..108, y 52..82. The picture's
    // left half ends up on top.
    items[4].Rotation = 90;
    renderer->Render(items, Color::Black());
    SurfaceHandle frame = Frame();
    ASSERT_TRUE(frame);
    // A negative width mirrors the picture, so blue comes first in the second sprite. The tint
    // multiplies the channels: with green at 0.5, the tile's green becomes 128 and its white
    // becomes 255, 128, 255.
    ExpectPixels(frame.get(), {
                                  {20, 30, Red},
                                  {80, 30, Blue},
                                  {5, 30, Black},
                                  {50, 5, Black},
                                  {120, 30, Blue},
                                  {180, 30, Red},
                                  {25, 100, {0, 128, 0, 255}},
                                  {75, 100, {255, 128, 255, 255}},
                                  {130, 105, Red},
                                  {170, 105, Blue},
                                  {150, 80, Black},
                                  {150, 130, Black},
                                  {100, 58, Red},
                                  {100, 76, Blue},
                                  {90, 67, Black},
                              });
}

TEST_F(SdlRendererTest, ADrawFarLargerThanTheScreenIsCutToItWithoutASurfaceItsSize) {
    // Uncut, each of the two large draws would first be scaled into a surface of about 1 GB.
    LogCapture log;
    // ru_maxrss is a high-water mark for the whole process and does not fall when memory is freed,
    // so even a short-lived large surface shows up in the difference.
    rusage before{};
    getrusage(RUSAGE_SELF, &before);

    // halves: red left, blue right, the boundary at x 100.
    renderer->Render(std::vector<DrawItem>{SpriteItem("Test/halves", {100, 75}, {24000, 10000})}, Color::Black());
    SurfaceHandle cut = Frame();
    ASSERT_TRUE(cut);
    // Probes near both sides of the screen and close to x 100 show that the cut kept the scale and
    // the place of the colour boundary, and did not squeeze the picture into the screen.
    ExpectPixels(cut.get(), {{5, 5, Red}, {90, 140, Red}, {110, 5, Blue}, {195, 145, Blue}});

    // What cannot be cut to the screen is left out, and said once: a turned draw, and a
    // picture so magnified that one of its texels is larger than the screen. A draw with no
    // finite place draws nothing.
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<DrawItem> items = {
        Solid({100, 75}, {20000, 12000}, {0, 0, 1, 1}),
        Solid({100, 75}, {20000, 12000}, Color::White(), 30),
        SpriteItem("Test/tile", {100, 75}, {80000, 3000}),
        Solid({inf, 75}, {10, 10}),
        Solid({100, std::numeric_limits<float>::quiet_NaN()}, {10, 10}),
        Solid({100, 75}, {inf, 10}),
    };
    renderer->Render(items, Color::Black());
    SurfaceHandle leftOut = Frame();
    ASSERT_TRUE(leftOut);
    // The first item paints the whole screen blue. The turned white draw would cover these points
    // if it were drawn, so plain blue shows that the later items left no mark.
    ExpectPixels(leftOut.get(), {{0, 0, Blue}, {100, 75, Blue}, {199, 149, Blue}});

    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    // Linux gives ru_maxrss in kilobytes, so the limit is 256 MB, well below the roughly 960 MB
    // that one uncut surface of 20000x12000 pixels at 4 bytes would take.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 256 * 1024) << "kilobytes more at the peak";
    EXPECT_EQ(std::count_if(log.Lines().begin(), log.Lines().end(),
                            [](const LogLine& line) { return line.Text.find("far larger") != std::string::npos; }),
              1);
}

TEST_F(SdlRendererTest, MissingOrBrokenSpritesDrawNothingAndAreReportedOnce) {
    LogCapture log;
    std::vector<DrawItem> items = {
        SpriteItem("Test/nothing", {100, 75}, {100, 100}),
        SpriteItem("Test/broken", {100, 75}, {100, 100}),
    };
    // Three frames, so a message written on every draw would be counted three times.
    for (int frame = 0; frame < 3; ++frame) renderer->Render(items, Color::Black());
    SurfaceHandle frame = Frame();
    ASSERT_TRUE(frame);
    // A width of 0 means no pixel differs from the background.
    EXPECT_EQ(InkBounds(frame.get(), Black).w, 0);

    auto count = [&](const std::string& fragment) {
        int lines = 0;
        for (const LogLine& line : log.Lines()) lines += line.Text.find(fragment) != std::string::npos ? 1 : 0;
        return lines;
    };
    EXPECT_EQ(count("missing sprite: Test/nothing"), 1);
    EXPECT_EQ(count("Test/broken"), 1);
}

TEST_F(SdlRendererTest, ASpriteFileThatArrivesDuringTheRunIsDrawnOnceTheMissesAreForgotten) {
    // The browser loads some files after the first frame: until then the sprite is missing.
    const std::filesystem::path root = std::filesystem::path(::testing::TempDir()) / "sdl_renderer_late_assets";
    // Files left by an interrupted run would let the first draw find the sprite and would make
    // copy_file fail on the existing target.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "Sprites" / "Test");
    // The renderer gets a pointer to this loader. Declared first, the loader is destroyed last.
    ResourceLoader late(root.string());
    SdlRendererOptions options;
    options.Resources = &late;
    std::string error;
    auto drawing = SdlRenderer::Headless({200, 150}, options, error);
    ASSERT_TRUE(drawing) << error;
    std::vector<DrawItem> items = {SpriteItem("Test/tile", {100, 75}, {100, 100})};
    auto inkWidth = [&] {
        drawing->Render(items, Color::Black());
        SurfaceHandle frame = drawing->Capture(error);
        // A failed capture gives -1, so it cannot pass for the width of 0 that stands for an empty
        // frame.
        return frame ? InkBounds(frame.get(), Black).w : -1;
    };
    EXPECT_EQ(inkWidth(), 0);

    std::filesystem::copy_file(FixtureAssets() + "/Sprites/Test/tile.png", root / "Sprites" / "Test" / "tile.png");
    EXPECT_EQ(inkWidth(), 0) << "a miss is remembered until the misses are forgotten";
    // Both the loader and the texture cache are told to forget, so neither can answer from the
    // earlier miss.
    late.ForgetMissing();
    drawing->Sprites().ForgetMissing();
    // The sprite is 100 pixels wide; the lower limit leaves room for softened edges.
    EXPECT_GT(inkWidth(), 90);
    std::filesystem::remove_all(root);
}

// A picture of two colour halves, left and right, encoded as a PNG or a JPEG.
std::string EncodedHalves(Rgba left, Rgba right, int width, int height, bool jpeg) {
    // RGBA32 names the byte order red, green, blue, alpha on any processor. An empty string is
    // returned when the surface cannot be made or the picture cannot be saved.
    SurfaceHandle surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface) return {};
    SDL_Rect leftHalf{0, 0, width / 2, height};
    // The right half takes what the division left over: a width of 5 gives 2 and 3 columns, with
    // no column unpainted.
    SDL_Rect rightHalf{width / 2, 0, width - width / 2, height};
    auto mapped = [&](Rgba c) {
        return SDL_MapRGBA(surface->format, static_cast<Uint8>(c.r), static_cast<Uint8>(c.g), static_cast<Uint8>(c.b),
                           static_cast<Uint8>(c.a));
    };
    SDL_FillRect(surface.get(), &leftHalf, mapped(left));
    SDL_FillRect(surface.get(), &rightHalf, mapped(right));
    // The memory stream does not grow, so the encoded picture has to fit into these 64 KiB.
    std::vector<char> buffer(size_t{1} << 16);
    SDL_RWops* out = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    // The 0 after the stream tells SDL_image to leave it open, because its position is still
    // needed.
    const int saved = jpeg ? IMG_SaveJPG_RW(surface.get(), out, 0, 100) : IMG_SavePNG_RW(surface.get(), out, 0);
    // The position after saving is the number of bytes written. It must be read before the stream
    // is closed.
    const Sint64 size = SDL_RWtell(out);
    SDL_RWclose(out);
    if (saved != 0 || size <= 0) return {};
    return std::string(buffer.data(), static_cast<size_t>(size));
}

// The PNG reads as RGBA, the JPEG as RGB: each keeps its channels in their places.
TEST_F(SdlRendererTest, MemorySpritesDrawFromTheirPngOrJpegBytes) {
    // The two pictures have their colours the other way round, and red and blue are the channels
    // that a wrong RGB order would exchange.
    const std::string png = EncodedHalves(Red, Blue, 40, 20, false);
    const std::string jpeg = EncodedHalves(Blue, Red, 32, 16, true);
    ASSERT_FALSE(png.empty());
    ASSERT_FALSE(jpeg.empty());
    resources.AddMemorySprite("NativeAd/1_icon", png);
    resources.AddMemorySprite("NativeAd/1_image0", jpeg);

    renderer->Render(std::vector<DrawItem>{SpriteItem("NativeAd/1_icon", {50, 30}, {80, 40}),
                                           SpriteItem("NativeAd/1_image0", {150, 100}, {80, 40})},
                     Color::Black());
    SurfaceHandle frame = Frame();
    ASSERT_TRUE(frame);
    ExpectPixels(frame.get(), {{20, 30, Red}, {80, 30, Blue}, {5, 30, Black}});
    // JPEG loses some colour accuracy even at quality 100, hence the wider tolerance of 12. The
    // probes stay well away from the boundary at x 150, where the halves bleed into each other.
    EXPECT_TRUE(Near(PixelAt(frame.get(), 125, 100), Blue, 12)) << PixelAt(frame.get(), 125, 100);
    EXPECT_TRUE(Near(PixelAt(frame.get(), 175, 100), Red, 12)) << PixelAt(frame.get(), 175, 100);
    const Vec2* shape = renderer->Sprites().Shape("NativeAd/1_icon");
    ASSERT_TRUE(shape);
    // Shape gives the picture's own size of 40x20, not the 80x40 it was drawn at.
    EXPECT_EQ(*shape, (Vec2{40, 20}));
}

TEST_F(SdlRendererTest, AMemorySpriteReplacedOrRemovedKeepsNoTextureAndABrokenOneIsReportedOnce) {
    LogCapture log;
    const std::vector<DrawItem> items = {SpriteItem("NativeAd/2_icon", {100, 75}, {100, 100})};
    resources.AddMemorySprite("NativeAd/2_icon", EncodedHalves(Red, Red, 8, 8, false));
    renderer->Render(items, Color::Black());
    SurfaceHandle red = Frame();
    ASSERT_TRUE(red);
    ExpectPixels(red.get(), {{100, 75, Red}});

    // Same key, new bytes: a cache that went by the name alone would still draw red.
    resources.AddMemorySprite("NativeAd/2_icon", EncodedHalves(Blue, Blue, 8, 8, false));
    renderer->Render(items, Color::Black());
    SurfaceHandle blue = Frame();
    ASSERT_TRUE(blue);
    ExpectPixels(blue.get(), {{100, 75, Blue}});
    // The new texture takes the place of the old one; keeping both would make two entries.
    EXPECT_EQ(renderer->Sprites().EntryCount(), 1u);

    resources.RemoveMemorySprite("NativeAd/2_icon");
    renderer->Render(items, Color::Black());
    SurfaceHandle gone = Frame();
    ASSERT_TRUE(gone);
    EXPECT_EQ(InkBounds(gone.get(), Black).w, 0);
    EXPECT_EQ(renderer->Sprites().EntryCount(), 0u);
    EXPECT_EQ(renderer->Sprites().BytesUsed(), 0u);

    // A removed sprite that is no longer drawn gives its texture back at the next frame.
    resources.AddMemorySprite("NativeAd/3_icon", EncodedHalves(Red, Blue, 8, 8, false));
    renderer->Render(std::vector<DrawItem>{SpriteItem("NativeAd/3_icon", {100, 75}, {100, 100})}, Color::Black());
    EXPECT_GT(renderer->Sprites().BytesUsed(), 0u);
    resources.RemoveMemorySprite("NativeAd/3_icon");
    // The frame is empty, so the texture is given back by the start of a new frame and not by a
    // lookup of the sprite.
    renderer->Render(std::vector<DrawItem>{}, Color::Black());
    EXPECT_EQ(renderer->Sprites().BytesUsed(), 0u);

    // The first eight bytes are the PNG signature, so the data passes for a PNG and fails only
    // when the rest is decoded.
    resources.AddMemorySprite("NativeAd/4_icon", std::string("\x89PNG\r\n\x1A\n", 8) + "not the rest of a PNG");
    const std::vector<DrawItem> broken = {SpriteItem("NativeAd/4_icon", {100, 75}, {100, 100})};
    for (int frame = 0; frame < 3; ++frame) renderer->Render(broken, Color::Black());
    SurfaceHandle nothing = Frame();
    ASSERT_TRUE(nothing);
    EXPECT_EQ(InkBounds(nothing.get(), Black).w, 0);
    EXPECT_EQ(std::count_if(log.Lines().begin(), log.Lines().end(),
                            [](const LogLine& line) { return line.Text.find("NativeAd/4_icon") != std::string::npos; }),
              1);
}

// An SVG can be rasterised at any size, so sizes are rounded to buckets to keep nearly equal draws
// from each making a texture. Both axes get the same scale, the larger one asked for: a 40x20
// picture drawn at 50x60 needs 1.25 across and 3 down, which gives 120x60.
TEST_F(SdlRendererTest, SvgRastersAreSharedWithinASizeBucket) {
    SdlTextureCache& sprites = renderer->Sprites();
    ASSERT_TRUE(sprites.Texture("Test/halves", {80, 40}));
    ASSERT_TRUE(sprites.Texture("Test/halves", {200, 100}));
    EXPECT_EQ(sprites.EntryCount(), 2u);
    ASSERT_TRUE(sprites.Texture("Test/halves", {77, 38})); // rounds up to the 80-pixel bucket
    EXPECT_EQ(sprites.EntryCount(), 2u);

    SDL_Texture* bucket80 = sprites.Texture("Test/halves", {80, 40});
    int width = 0, height = 0;
    // The texture itself is measured, to show that the raster really has the bucket's size.
    ASSERT_EQ(SDL_QueryTexture(bucket80, nullptr, nullptr, &width, &height), 0);
    EXPECT_EQ(width, 80);
    EXPECT_EQ(height, 40);
    // A stretched draw takes enough pixels for its larger demand.
    EXPECT_EQ(SdlTextureCache::RasterSize({40, 20}, {50, 60}), (Vec2{120, 60}));
    EXPECT_EQ(sprites.Shape("Test/halves")->x, 2 * sprites.Shape("Test/halves")->y);
    // The longer side stops at 4096 and the other follows the 2:1 shape, so it becomes 2048 and
    // not the 1 that was asked for.
    EXPECT_EQ(SdlTextureCache::RasterSize({40, 20}, {100000, 1}), (Vec2{4096, 2048}));
}

TEST_F(SdlRendererTest, ARunawayDrawSizeGetsTheLargestRasterAndNaNTheSmallest) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        Vec2 Draw;
        Vec2 Raster;
    };
    // Infinity and NaN have no integer value, so they must be dealt with before a size in pixels
    // is made. The sign does not matter, as a negative width only mirrors.
    const Case cases[] = {
        {{inf, 1}, {4096, 2048}},
        {{-inf, 1}, {4096, 2048}},
        {{1e30f, 1e30f}, {4096, 2048}},
        {{nan, nan}, {8, 4}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SdlTextureCache::RasterSize({40, 20}, c.Draw), c.Raster) << c.Draw.x << " x " << c.Draw.y;
    }
    // The cache must also manage such a size from lookup to finished texture, not just in the size
    // calculation.
    EXPECT_TRUE(renderer->Sprites().Texture("Test/halves", {inf, inf}));
}

// A frame with a 10-unit red border round a blue middle, drawn sliced: the border keeps its
// 10 pixels whatever the box, and one raster serves both sizes.
TEST_F(SdlRendererTest, ASlicedSpriteKeepsItsBorderAtEverySizeFromOneRaster) {
    // SliceBorder is the border's width on the screen, and SliceShare is the part of the picture
    // that the border takes up. Stretched whole, a quarter of a 100-pixel box would be 25 pixels
    // of border, from x 10 to 35.
    auto sliced = [&](Vec2 center, Vec2 size) {
        DrawItem item = SpriteItem("Test/frame", center, size);
        item.SliceBorder = 10;
        item.SliceShare = 0.25f;
        return item;
    };
    // RastersMade is a running total, so the value before the draw is subtracted at the end.
    const uint64_t before = renderer->Sprites().RastersMade();
    std::vector<DrawItem> items = {sliced({60, 50}, {100, 60}), sliced({160, 100}, {60, 80})};
    renderer->Render(items, Color::Black());
    SurfaceHandle frame = Frame();
    ASSERT_TRUE(frame);
    ExpectPixels(frame.get(), {
                                  {15, 50, Red},  // x 10..110: the left border is 10 pixels wide
                                  {23, 50, Blue}, // stretched whole, the border would reach 35
                                  {60, 50, Blue},
                                  {105, 50, Red},
                                  {60, 24, Red}, // y 20..80
                                  {60, 32, Blue},
                                  {160, 64, Red}, // the second box: x 130..190, y 60..140
                                  {160, 100, Blue},
                                  {134, 100, Red},
                                  {142, 100, Blue},
                              });
    EXPECT_EQ(renderer->Sprites().RastersMade() - before, 1u);
}

TEST_F(SdlRendererTest, AnExistingRasterServesADrawScaledUpSlightly) {
    SdlTextureCache& sprites = renderer->Sprites();
    SDL_Texture* bucket80 = sprites.Texture("Test/halves", {80, 40});
    ASSERT_TRUE(bucket80);
    struct Case {
        Vec2 Draw;
        bool Reused;
    };
    const Case cases[] = {
        {{82, 41}, true},    // 2.5% larger: the next bucket, but not worth a raster
        {{84, 42}, true},    // 5% larger: a pressed card, two buckets up
        {{86, 43}, false},   // 7.5% larger
        {{71, 35.5f}, true}, // the bucket below: scaled down, as within a bucket
    };
    for (const Case& c : cases) {
        // Each case gets its own cache holding just the 80x40 raster. In a shared cache, a raster
        // made for one case could serve the next and hide the answer.
        SdlTextureCache fresh(renderer->Native(), &resources);
        ASSERT_TRUE(fresh.Texture("Test/halves", {80, 40}));
        SDL_Texture* got = fresh.Texture("Test/halves", c.Draw);
        // One entry means the 80x40 raster was used again; two mean that the draw got its own.
        EXPECT_EQ(fresh.EntryCount(), c.Reused ? 1u : 2u) << c.Draw.x;
        EXPECT_EQ(fresh.RastersMade(), c.Reused ? 1u : 2u) << c.Draw.x;
        ASSERT_TRUE(got);
    }
    // Its own bucket is preferred once that exists.
    SDL_Texture* bucket88 = sprites.Texture("Test/halves", {86, 43});
    ASSERT_TRUE(bucket88);
    EXPECT_NE(bucket88, bucket80);
    // Earlier this size was served by scaling up the 80-pixel raster. The closest larger one now
    // wins, while a draw at exactly 80 keeps the smaller.
    EXPECT_EQ(sprites.Texture("Test/halves", {82, 41}), bucket88);
    EXPECT_EQ(sprites.Texture("Test/halves", {80, 40}), bucket80);
}

TEST_F(SdlRendererTest, SpriteTexturesStayWithinTheirBudget) {
    SdlRendererOptions options;
    // Four bytes for each pixel make 80000 bytes.
    options.SpriteBudgetBytes = 200 * 100 * 4; // one 200x100 raster
    // Replaces the fixture's renderer, since the budget is given when a renderer is made.
    renderer = MakeRenderer({200, 150}, options);
    ASSERT_TRUE(renderer);
    SdlTextureCache& sprites = renderer->Sprites();
    // The cache is used without Render here, so the test marks the start of each frame itself.
    // Without the second call both textures would belong to one frame and neither could be
    // evicted.
    sprites.BeginFrame();
    ASSERT_TRUE(sprites.Texture("Test/halves", {200, 100}));
    sprites.BeginFrame();
    // This raster takes 120 * 60 * 4 = 28800 bytes. Together with the first that is 108800, over
    // the budget, so the texture from the earlier frame has to go.
    ASSERT_TRUE(sprites.Texture("Test/halves", {120, 60}));
    EXPECT_EQ(sprites.EntryCount(), 1u); // the older one went
    EXPECT_LE(sprites.BytesUsed(), options.SpriteBudgetBytes);
    // Within one frame nothing is evicted, even over the budget.
    ASSERT_TRUE(sprites.Texture("Test/halves", {200, 100}));
    // Textures handed out during a frame may still be waiting to be drawn, so the budget gives way
    // until the next frame begins.
    EXPECT_EQ(sprites.EntryCount(), 2u);
}

TEST_F(SdlRendererTest, ScreenshotIsAReadablePng) {
    renderer->Render(std::vector<DrawItem>{Solid({50, 50}, {20, 20}, {0, 1, 0, 1})}, {0.2f, 0.2f, 0.2f, 1});
    std::string path = (std::filesystem::path(::testing::TempDir()) / "sdl_renderer_shot.png").string();
    // SavePng returns an error text, and an empty one means success.
    ASSERT_EQ(renderer->SavePng(path), "");
    SurfaceHandle loaded(IMG_Load(path.c_str()));
    ASSERT_TRUE(loaded) << SDL_GetError();
    // A loaded PNG may come in another pixel layout, so it is brought to a known one before pixels
    // are read.
    SurfaceHandle pixels(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->w, 200);
    EXPECT_EQ(pixels->h, 150);
    // The background of 0.2 is stored as 0.2 * 255 = 51.
    ExpectPixels(pixels.get(), {{50, 50, {0, 255, 0, 255}}, {10, 10, {51, 51, 51, 255}}});
    std::filesystem::remove(path);

    // A folder that does not exist makes the save fail, and the caller must get a text saying so.
    EXPECT_NE(renderer->SavePng("/nonexistent-dir/shot.png"), "");
}

TEST_F(SdlRendererTest, HeadlessResizeKeepsDrawing) {
    // This draw puts the sprite's texture in use before the resize, so the later frame shows that
    // sprites still draw afterwards.
    renderer->Render(std::vector<DrawItem>{SpriteItem("Test/halves", {50, 30}, {80, 40})}, Color::Black());
    std::string error;
    ASSERT_TRUE(renderer->ResizeHeadless({64, 32}, error)) << error;
    EXPECT_EQ(renderer->OutputSize(), (PixelSize{64, 32}));
    renderer->Render(std::vector<DrawItem>{SpriteItem("Test/halves", {32, 16}, {64, 32})}, Color::Black());
    SurfaceHandle frame = Frame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->w, 64);
    // The sprite fills the new 64x32 frame, so its halves meet at x 32 and the probes sit in the
    // middle of each.
    ExpectPixels(frame.get(), {{8, 16, Red}, {56, 16, Blue}});
}

TEST_F(SdlRendererTest, DrawsTheEngineTreeThroughTheDrawList) {
    Services services;
    Engine engine(services);
    // The reference resolution equals the screen size, so one canvas unit is one pixel and
    // positions can be worked out directly.
    engine.GetCanvas().SetReferenceResolution({200, 150});
    engine.SetScreenSize(200, 150);
    Node* panel = engine.Root().AddChild("panel");
    panel->Size = {100, 50};
    // Positions count from the centre of the parent with y upwards, while pixels count downwards:
    // x is 100 - 40 = 60 and y is 75 - 20 = 55.
    panel->Position = {-40, 20, 0}; // centre at pixel (60, 55)
    panel->AddComponent<Image>()->Tint = {1, 0, 0, 1};
    Node* flag = panel->AddChild("flag");
    flag->Size = {40, 20};
    // The child's offset is added to the panel's centre: 60 + 60 = 120. The flag covers x 100..140
    // and the panel ends at 110, so they overlap by 10 pixels.
    flag->Position = {60, 0, 0}; // pixel centre (120, 55), on top of the panel's edge
    flag->AddComponent<Image>()->Sprite = "Test/halves";

    DrawList list;
    // The draw list is built from the tree after all nodes are in place, and the renderer is given
    // the list, not the nodes.
    list.Build(engine.Root(), engine.GetCanvas());
    renderer->Render(list, Color::Black());
    SurfaceHandle frame = Frame();
    ASSERT_TRUE(frame);
    // The panel covers y 30..80, so red at 35 and black at 25 confirm that a positive y moved it
    // up. Blue at 130 lies beyond the panel and can only come from the flag.
    ExpectPixels(frame.get(), {{15, 55, Red}, {60, 35, Red}, {60, 25, Black}, {105, 55, Red}, {130, 55, Blue}});
}

} // namespace
} // namespace corvella::testing
