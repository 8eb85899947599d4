#pragma once
// Draws a frame's DrawList with an SDL_Renderer: into a window (accelerated with vsync
// when the system has it, else software) or, headless, into an off-screen surface with the
// software renderer, which needs no display. Items are drawn in order with straight-alpha
// blending; each is tinted (colour and alpha modulation), rotated clockwise about its
// centre and flipped along an axis whose size is negative.
// A frame: Render, then optionally Capture/SavePng, then Present. Reading pixels after
// Present is undefined on some drivers, hence that order. Once its textures exist, a
// frame allocates nothing here.

#include "platform/DrawList.h"
#include "platform/sdl/SdlHandles.h"
#include "platform/sdl/SdlTextCache.h"
#include "platform/sdl/SdlTextureCache.h"

#include <memory>
#include <span>
#include <string>

namespace corvella {

class ResourceLoader;

struct SdlRendererOptions {
    const ResourceLoader* Resources = nullptr; // sprite files; null draws no sprites
    FontSet Fonts;
    size_t SpriteBudgetBytes = SdlTextureCache::DefaultBudgetBytes;
    size_t TextBudgetBytes = SdlTextCache::DefaultBudgetBytes;
    bool VSync = true; // windows only
};

class SdlRenderer {
public:
    // Null on failure, with SDL's reason in error.
    static std::unique_ptr<SdlRenderer> ForWindow(SDL_Window* window, SdlRendererOptions options, std::string& error);
    static std::unique_ptr<SdlRenderer> Headless(PixelSize size, SdlRendererOptions options, std::string& error);
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Clears to clearColor and draws the items in order.
    void Render(const DrawList& list, Color clearColor);
    void Render(std::span<const DrawItem> items, Color clearColor);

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

    SdlTextureCache& Sprites() { return sprites; }
    SdlTextCache& Texts() { return texts; }
    Vec2 MeasureText(std::string_view text, float pixelSize, bool bold) { return texts.MeasureText(text, pixelSize, bold); }
    SDL_Renderer* Native() const { return renderer.get(); }

private:
    SdlRenderer(RendererHandle renderer, SurfaceHandle target, const SdlRendererOptions& options);
    bool MakeWhiteTexture();
    void DrawSprite(const DrawItem& item);
    void DrawText(const DrawItem& item);
    // Draws texture over a box of size (positive) centred on center.
    void DrawTexture(SDL_Texture* texture, Vec2 center, Vec2 size, const DrawItem& item);
    void ReportDrawError(const char* what);

    SurfaceHandle target; // headless only; declared first so it outlives the renderer
    RendererHandle renderer;
    TextureHandle white;  // 1×1 white, for solid rectangles that may rotate
    SdlTextureCache sprites;
    SdlTextCache texts;
    bool drawErrorReported = false;
};

} // namespace corvella
