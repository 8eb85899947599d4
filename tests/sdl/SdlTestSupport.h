/*
 * Gives a test a running headless SDL, a 200x150 renderer and the means to describe items and
 * judge what they drew. SetUp starts the subsystems before the renderer is made; a test then
 * renders its items, captures a surface and reads colours or an ink box from it. Items hold plain
 * pointers to sprite names and labels, so these have to live until rendering is done.
 */
#pragma once
// Shared by the SDL backend tests: a headless SDL with a renderer on the fixture assets,
// and pixel read-back.

#include "backends/sdl/SdlRenderer.h"
#include "backends/sdl/SdlSubsystems.h"
#include "base/Log.h"
#include "engine/ResourceLoader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace corvella::testing {

inline std::string FixtureAssets() { return std::string(CORVELLA_SDL_FIXTURES) + "/assets"; }

struct Rgba {
    // Wider than the Uint8 values SDL returns, so a failed check prints numbers instead of
    // characters.
    int r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(Rgba, Rgba) = default;
};

inline std::ostream& operator<<(std::ostream& out, Rgba c) {
    return out << "rgba(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}

// The pixel is read as a Uint32, so the surface needs four bytes per pixel, and x and y must be
// inside it. Rows are stepped by pitch, which may be more than w * 4.
inline Rgba PixelAt(SDL_Surface* surface, int x, int y) {
    Uint8 r, g, b, a;
    auto* row = static_cast<Uint8*>(surface->pixels) + y * surface->pitch;
    Uint32 value = reinterpret_cast<Uint32*>(row)[x];
    SDL_GetRGBA(value, surface->format, &r, &g, &b, &a);
    return {r, g, b, a};
}

// Each channel within tolerance (smooth scaling and rounding move colours a little).
inline bool Near(Rgba got, Rgba want, int tolerance = 3) {
    return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
           std::abs(got.b - want.b) <= tolerance && std::abs(got.a - want.a) <= tolerance;
}

// The bounding box of pixels that differ from background (empty: w == 0).
inline SDL_Rect InkBounds(SDL_Surface* surface, Rgba background) {
    // The bounds start inside out, so the first ink pixel sets all four, and right stays -1 when
    // there is none. Ink at x 50 to 59 gives w = 59 - 50 + 1 = 10.
    int left = surface->w, top = surface->h, right = -1, bottom = -1;
    for (int y = 0; y < surface->h; ++y) {
        for (int x = 0; x < surface->w; ++x) {
            if (Near(PixelAt(surface, x, y), background, 8)) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return {0, 0, 0, 0};
    return {left, top, right - left + 1, bottom - top + 1};
}

// Headless SDL and a renderer over the fixture assets.
class HeadlessSdl : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        subsystems = SdlSubsystems::Start(SdlMode::Headless, error);
        ASSERT_TRUE(subsystems) << error;
        renderer = MakeRenderer({200, 150});
        ASSERT_TRUE(renderer);
    }

    std::unique_ptr<SdlRenderer> MakeRenderer(PixelSize size, SdlRendererOptions options = {}) {
        options.Resources = &resources;
        std::string error;
        auto made = SdlRenderer::Headless(size, options, error);
        EXPECT_TRUE(made) << error;
        return made;
    }

    SurfaceHandle Frame() {
        std::string error;
        SurfaceHandle pixels = renderer->Capture(error);
        EXPECT_TRUE(pixels) << error;
        return pixels;
    }

    static DrawItem Solid(Vec2 center, Vec2 size, Color tint = Color::White(), float rotation = 0) {
        DrawItem item;
        item.Type = DrawItem::Kind::Solid;
        item.Center = center;
        item.Size = size;
        item.Tint = tint;
        item.Rotation = rotation;
        return item;
    }

    DrawItem SpriteItem(const std::string& name, Vec2 center, Vec2 size, Color tint = Color::White()) {
        // The item keeps only a pointer, so each name has its own allocation: growth of the vector
        // moves the owners but not the strings.
        spriteNames.push_back(std::make_unique<std::string>(name));
        DrawItem item;
        item.Type = DrawItem::Kind::Sprite;
        item.Center = center;
        item.Size = size;
        item.Tint = tint;
        item.Sprite = spriteNames.back().get();
        return item;
    }

    // Members are destroyed in reverse order, so the renderer goes before the subsystems and
    // before the resources it was given a pointer to.
    ResourceLoader resources{FixtureAssets()};
    std::unique_ptr<SdlSubsystems> subsystems;
    std::unique_ptr<SdlRenderer> renderer;
    std::vector<std::unique_ptr<std::string>> spriteNames;
};

} // namespace corvella::testing
