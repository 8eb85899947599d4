#pragma once
// Draws a frame's DrawList with an SDL_Renderer: into a window (accelerated with vsync
// when the system has it, else software) or, headless, into an off-screen surface with the
// software renderer, which needs no display. Items are drawn in order with straight-alpha
// blending; each is tinted (colour and alpha modulation), rotated clockwise about its
// centre and flipped along an axis whose size is negative.
// A frame: Render, then optionally Capture/SavePng, then Present. Reading pixels after
// Present is undefined on some drivers, hence that order. Once its textures exist, a
// frame allocates nothing here.

#include "backends/sdl/SdlHandles.h"
#include "backends/sdl/SdlTextCache.h"
#include "backends/sdl/SdlTextureCache.h"
#include "engine/DrawList.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace corvella {

class ResourceLoader;

struct SdlRendererOptions {
    const ResourceLoader* Resources = nullptr; // sprite files; null draws no sprites
    FontSet Fonts;
    size_t SpriteBudgetBytes = SdlTextureCache::DefaultBudgetBytes;
    size_t TextBudgetBytes = SdlTextCache::DefaultBudgetBytes;
    bool VSync = true; // windows only
    // Every picture waits once a frame has spent AnimationMakingMs making textures, not only
    // those growing in: one that has a raster at another size is drawn from it meanwhile
    // (a turn of the screen changes every size at once), one with none is made anyway.
    bool BudgetEveryPicture = false;
};

// Textures that had to be made because the caches did not hold them yet.
struct SdlTextureWork {
    int Sprites = 0; // sprite rasters
    int Texts = 0;   // text textures
    double Ms = 0;   // time spent making them (loading, rasterising, rendering, uploading)
};

class SdlRenderer {
public:
    // Pictures the last Render drew from a raster of another size or left out for want of
    // time: the frames after it should be drawn again until this is 0.
    int WaitingPictures() const { return waitingPictures; }

    // Making textures for items still growing in stops after this much of a frame.
    static constexpr double AnimationMakingMs = 8;
    // Null on failure, with SDL's reason in error.
    static std::unique_ptr<SdlRenderer> ForWindow(SDL_Window* window, SdlRendererOptions options, std::string& error);
    static std::unique_ptr<SdlRenderer> Headless(PixelSize size, SdlRendererOptions options, std::string& error);
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Clears to clearColor and draws the items in order.
    void Render(const DrawList& list, Color clearColor);
    void Render(std::span<const DrawItem> items, Color clearColor);

    // Makes the textures these items need to be drawn at their sizes, drawing nothing, so
    // that the frame that first shows them does not make them. Tint and position do not
    // matter; a picture squeezed to nothing along one axis (half-way through turning over)
    // is prepared at the size its other axis asks for. Returns what it made.
    SdlTextureWork Prepare(std::span<const DrawItem> items);
    // The same for one item, a step at a time: a large picture is made in bands of rows
    // over several calls (see SdlTextureCache::MakeInSteps); done tells when it is made.
    SdlTextureWork PrepareStep(const DrawItem& item, bool& done);

    // The pixels drawn so far this frame (ARGB8888), or null with the reason in error.
    SurfaceHandle Capture(std::string& error) const;
    // Writes the current frame as a PNG; returns what failed, or "" on success.
    std::string SavePng(const std::string& path) const;
    // Shows the frame in the window (nothing headless).
    void Present();

    // The drawing size in pixels (a high-DPI window has more pixels than window units).
    PixelSize OutputSize() const;
    bool IsHeadless() const { return target != nullptr; }
    // Headless only: a new surface of this size; textures are made again as needed.
    bool ResizeHeadless(PixelSize size, std::string& error);
    // After the device lost its textures (SDL_RENDER_DEVICE_RESET).
    void ForgetTextures();

    // What the last Render had to make; all zero once the frame's textures exist.
    const SdlTextureWork& LastRenderWork() const { return lastRenderWork; }

    SdlTextureCache& Sprites() { return sprites; }
    SdlTextCache& Texts() { return texts; }
    const SdlTextureCache& Sprites() const { return sprites; }
    const SdlTextCache& Texts() const { return texts; }
    // The font size in pixels each item's text is drawn at (0 for a picture): its own, or
    // for a shrinking text the size that fits, the same for every text of its shrink group.
    std::vector<float> DrawnFontPixels(std::span<const DrawItem> items);
    Vec2 MeasureText(std::string_view text, float pixelSize, bool bold) {
        return texts.MeasureText(text, pixelSize, bold);
    }
    SDL_Renderer* Native() const { return renderer.get(); }

private:
    struct WorkMark {
        uint64_t Sprites = 0;
        uint64_t Texts = 0;
        uint64_t Ticks = 0;
    };

    // A sprite item's texture (null: nothing to draw) and the box it fills on screen.
    struct SpriteLayout {
        SDL_Texture* Texture = nullptr;
        Vec2 Box;
    };
    // A text item's texture (null: nothing to draw) and its drawn size on screen.
    struct TextLayout {
        SdlTextCache::Rendered Rendered;
        Vec2 Drawn;
    };

    // The smallest fitting size of one shrink group's texts in the items being drawn.
    struct GroupFit {
        uint64_t Scope = 0;
        const std::string* Name = nullptr;
        float Pixels = 0;
    };

    SdlRenderer(RendererHandle renderer, SurfaceHandle target, const SdlRendererOptions& options);
    // Finds each shrink group's size among these items, before any of them is laid out.
    void FitGroups(std::span<const DrawItem> items);
    // The largest size up to the item's own at which its text fits its box.
    float FittingPixels(const DrawItem& item);
    // The size a shrinking text is drawn at: its fitting size, or its group's.
    float ShrunkPixels(const DrawItem& item);
    WorkMark MarkWork() const;
    SdlTextureWork WorkSince(WorkMark mark) const;
    bool MakeWhiteTexture();
    // Whether the item's texture may be made in this frame: always at rest; while it grows
    // in (a dialog opening), only until the frame has spent AnimationMakingMs making
    // textures, the rest waiting for the next frames (and drawing what is made meanwhile).
    bool MayMake(const DrawItem& item) const;
    SpriteLayout LayOutSprite(const DrawItem& item);
    TextLayout LayOutText(const DrawItem& item);
    void DrawSprite(const DrawItem& item);
    // A sliced sprite: nine parts of one raster made at the corners' scale.
    void DrawSlicedSprite(const DrawItem& item);
    SDL_Texture* SlicedTexture(const DrawItem& item);
    void DrawText(const DrawItem& item);
    // Draws texture over a box of size (positive) centred on center; uniform: every texel is
    // alike (the white texture), so a part of it looks like any other part. Nothing is drawn
    // for a box with no finite place or that shows nowhere on the output.
    void DrawTexture(SDL_Texture* texture, Vec2 center, Vec2 size, const DrawItem& item, bool uniform = false);
    void ReportOversizedDraw(Vec2 size);
    void ReportDrawError(const char* what);

    // The sprite's texture for the item at this raster size, or a stand-in while it waits.
    SDL_Texture* SpriteTexture(const DrawItem& item, Vec2 raster);

    bool budgeted = false; // inside Render: MayMake counts this frame's making
    bool budgetEveryPicture = false;
    int waitingPictures = 0;
    uint64_t frameMakingStart = 0; // the making ticks when this frame began
    SurfaceHandle target;          // headless only; declared first so it outlives the renderer
    RendererHandle renderer;
    TextureHandle white;             // 1×1 white, for solid rectangles that may rotate
    std::vector<GroupFit> groupFits; // this frame's; keeps its storage between frames
    SdlTextureCache sprites;
    SdlTextCache texts;
    SdlTextureWork lastRenderWork;
    bool drawErrorReported = false;
    bool oversizedDrawReported = false;
    PixelSize frameOutput; // the output's size, read as each frame's drawing begins
};

} // namespace corvella
