#include "backends/sdl/SdlRenderer.h"

#include "base/Log.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace corvella {

namespace {

constexpr Uint32 TargetFormat = SDL_PIXELFORMAT_ARGB8888;

Uint8 ToByte(float channel) { return static_cast<Uint8>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f)); }

SurfaceHandle MakeTarget(PixelSize size, std::string& error) {
    SurfaceHandle surface(
        SDL_CreateRGBSurfaceWithFormat(0, std::max(1, size.Width), std::max(1, size.Height), 32, TargetFormat));
    if (!surface)
        error = "cannot make a " + std::to_string(size.Width) + "x" + std::to_string(size.Height) +
                " drawing surface: " + SdlError();
    return surface;
}

RendererHandle MakeSoftwareRenderer(SDL_Surface* surface, std::string& error) {
    RendererHandle renderer(SDL_CreateSoftwareRenderer(surface));
    if (!renderer) error = "cannot make the software renderer: " + SdlError();
    return renderer;
}

} // namespace

SdlRenderer::SdlRenderer(RendererHandle madeRenderer, SurfaceHandle madeTarget, const SdlRendererOptions& options)
    : target(std::move(madeTarget)), renderer(std::move(madeRenderer)),
      sprites(renderer.get(), options.Resources, options.SpriteBudgetBytes),
      texts(renderer.get(), options.Fonts, options.TextBudgetBytes) {}

SdlRenderer::~SdlRenderer() = default;

std::unique_ptr<SdlRenderer> SdlRenderer::ForWindow(SDL_Window* window, SdlRendererOptions options,
                                                    std::string& error) {
    // Textures made elsewhere (by SDL itself) scale smoothly too.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    Uint32 accelerated =
        SDL_RENDERER_ACCELERATED | (options.VSync ? static_cast<Uint32>(SDL_RENDERER_PRESENTVSYNC) : 0u);
    RendererHandle renderer(SDL_CreateRenderer(window, -1, accelerated));
    if (!renderer) {
        std::string acceleratedError = SdlError();
        renderer.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE));
        if (!renderer) {
            error = "cannot make a renderer: accelerated: " + acceleratedError + "; software: " + SdlError();
            return nullptr;
        }
        Log::Warning("no accelerated renderer (" + acceleratedError + "); drawing in software");
    }
    std::unique_ptr<SdlRenderer> made(new SdlRenderer(std::move(renderer), nullptr, options));
    if (!made->MakeWhiteTexture()) {
        error = "cannot make the renderer's white texture: " + SdlError();
        return nullptr;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(made->Native(), &info) == 0) {
        PixelSize size = made->OutputSize();
        Log::Info(std::string("renderer ") + info.name +
                  ((info.flags & SDL_RENDERER_PRESENTVSYNC) ? " with vsync, " : ", ") + std::to_string(size.Width) +
                  "x" + std::to_string(size.Height) + " pixels");
    }
    return made;
}

std::unique_ptr<SdlRenderer> SdlRenderer::Headless(PixelSize size, SdlRendererOptions options, std::string& error) {
    SurfaceHandle surface = MakeTarget(size, error);
    if (!surface) return nullptr;
    RendererHandle renderer = MakeSoftwareRenderer(surface.get(), error);
    if (!renderer) return nullptr;
    std::unique_ptr<SdlRenderer> made(new SdlRenderer(std::move(renderer), std::move(surface), options));
    if (!made->MakeWhiteTexture()) {
        error = "cannot make the renderer's white texture: " + SdlError();
        return nullptr;
    }
    return made;
}

bool SdlRenderer::MakeWhiteTexture() {
    SurfaceHandle pixel(SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!pixel || SDL_FillRect(pixel.get(), nullptr, 0xFFFFFFFFu) != 0) return false;
    white.reset(SDL_CreateTextureFromSurface(renderer.get(), pixel.get()));
    if (!white) return false;
    // Nearest sampling: a stretched single texel must not blend with the border.
    return SDL_SetTextureBlendMode(white.get(), SDL_BLENDMODE_BLEND) == 0 &&
           SDL_SetTextureScaleMode(white.get(), SDL_ScaleModeNearest) == 0;
}

bool SdlRenderer::ResizeHeadless(PixelSize size, std::string& error) {
    if (!target) {
        error = "only a headless renderer is resized this way";
        return false;
    }
    SurfaceHandle newTarget = MakeTarget(size, error);
    if (!newTarget) return false;
    RendererHandle newRenderer = MakeSoftwareRenderer(newTarget.get(), error);
    if (!newRenderer) return false;
    // The old textures go while their renderer still exists.
    sprites.Reset(newRenderer.get());
    texts.Reset(newRenderer.get());
    white.reset();
    renderer = std::move(newRenderer);
    target = std::move(newTarget);
    if (!MakeWhiteTexture()) {
        error = "cannot make the renderer's white texture: " + SdlError();
        return false;
    }
    return true;
}

void SdlRenderer::ForgetTextures() {
    sprites.Reset(renderer.get());
    texts.Reset(renderer.get());
    if (!MakeWhiteTexture()) Log::Error("cannot make the renderer's white texture again: " + SdlError());
}

PixelSize SdlRenderer::OutputSize() const {
    PixelSize size;
    if (SDL_GetRendererOutputSize(renderer.get(), &size.Width, &size.Height) != 0) {
        Log::Error("cannot read the renderer's output size: " + SdlError());
        if (target) return {target->w, target->h};
    }
    return size;
}

void SdlRenderer::ReportDrawError(const char* what) {
    // Reported once: a failing call would otherwise repeat every item of every frame.
    if (drawErrorReported) return;
    drawErrorReported = true;
    Log::Error(std::string("drawing failed (") + what + "): " + SdlError());
}

void SdlRenderer::Render(const DrawList& list, Color clearColor) {
    const std::vector<DrawItem>& items = list.Items();
    Render(std::span<const DrawItem>(items.data(), items.size()), clearColor);
}

SdlRenderer::WorkMark SdlRenderer::MarkWork() const {
    return {sprites.RastersMade(), texts.TexturesMade(), sprites.MakingTicks() + texts.MakingTicks()};
}

SdlTextureWork SdlRenderer::WorkSince(WorkMark mark) const {
    WorkMark now = MarkWork();
    SdlTextureWork work;
    work.Sprites = static_cast<int>(now.Sprites - mark.Sprites);
    work.Texts = static_cast<int>(now.Texts - mark.Texts);
    work.Ms = static_cast<double>(now.Ticks - mark.Ticks) * 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
    return work;
}

void SdlRenderer::Render(std::span<const DrawItem> items, Color clearColor) {
    const WorkMark before = MarkWork();
    sprites.BeginFrame();
    texts.BeginFrame();
    if (SDL_SetRenderDrawColor(renderer.get(), ToByte(clearColor.r), ToByte(clearColor.g), ToByte(clearColor.b),
                               ToByte(clearColor.a)) != 0 ||
        SDL_RenderClear(renderer.get()) != 0) {
        ReportDrawError("clear");
    }
    for (const DrawItem& item : items) {
        if (ToByte(item.Tint.a) == 0 || std::abs(item.Size.x) < 0.01f || std::abs(item.Size.y) < 0.01f) continue;
        switch (item.Type) {
        case DrawItem::Kind::Solid:
            DrawTexture(white.get(), item.Center, {std::abs(item.Size.x), std::abs(item.Size.y)}, item);
            break;
        case DrawItem::Kind::Sprite: DrawSprite(item); break;
        case DrawItem::Kind::Text: DrawText(item); break;
        }
    }
    lastRenderWork = WorkSince(before);
}

SdlRenderer::SpriteLayout SdlRenderer::LayOutSprite(const DrawItem& item) {
    if (!item.Sprite || item.Sprite->empty()) return {};
    const Vec2* shape = sprites.Shape(*item.Sprite);
    if (!shape) return {};
    Vec2 box = {std::abs(item.Size.x), std::abs(item.Size.y)};
    if (item.PreserveAspect && shape->x > 0 && shape->y > 0) {
        float fit = std::min(box.x / shape->x, box.y / shape->y);
        box = *shape * fit;
    }
    return {sprites.Texture(*item.Sprite, box), box};
}

void SdlRenderer::DrawSprite(const DrawItem& item) {
    SpriteLayout laid = LayOutSprite(item);
    if (laid.Texture) DrawTexture(laid.Texture, item.Center, laid.Box, item);
}

SdlRenderer::TextLayout SdlRenderer::LayOutText(const DrawItem& item) {
    const Text* label = item.Label;
    if (!label || label->Value.empty() || !(item.FontPixels > 0)) return {};
    SdlTextCache::Rendered rendered = texts.Get(label->Value, item.FontPixels, label->Bold, label->HorizontalAlign);
    if (!rendered.Texture) return {};
    Vec2 box = {std::abs(item.Size.x), std::abs(item.Size.y)};
    float scale = item.FontPixels / static_cast<float>(rendered.RenderedPixels);
    float width = static_cast<float>(rendered.Width) * scale;
    float height = static_cast<float>(rendered.Height) * scale;
    if (label->ShrinkToFit && (width > box.x || height > box.y)) {
        // Render again at the smaller size (crisper than scaling the large texture down),
        // then scale so the text fits whatever hinting did to it.
        float fit = std::min(box.x / width, box.y / height);
        float fitted = item.FontPixels * fit;
        SdlTextCache::Rendered smaller = texts.Get(label->Value, fitted, label->Bold, label->HorizontalAlign);
        if (smaller.Texture) {
            rendered = smaller;
            scale = std::min({fitted / static_cast<float>(smaller.RenderedPixels),
                              box.x / static_cast<float>(smaller.Width), box.y / static_cast<float>(smaller.Height)});
        } else {
            scale *= fit;
        }
    }
    return {rendered, {static_cast<float>(rendered.Width) * scale, static_cast<float>(rendered.Height) * scale}};
}

void SdlRenderer::DrawText(const DrawItem& item) {
    TextLayout laid = LayOutText(item);
    if (!laid.Rendered.Texture) return;
    const Text* label = item.Label;
    Vec2 box = {std::abs(item.Size.x), std::abs(item.Size.y)};
    Vec2 drawn = laid.Drawn;

    // Offset of the text's centre from the rect's centre, in the rect's own frame (y down).
    auto along = [](TextAlign align, float room, float size) {
        switch (align) {
        case TextAlign::Start: return (size - room) * 0.5f;
        case TextAlign::Center: return 0.0f;
        case TextAlign::End: return (room - size) * 0.5f;
        }
        return 0.0f;
    };
    Vec2 offset = {along(label->HorizontalAlign, box.x, drawn.x), along(label->VerticalAlign, box.y, drawn.y)};
    if (item.Size.x < 0) offset.x = -offset.x;
    if (item.Size.y < 0) offset.y = -offset.y;
    float radians = item.Rotation * std::numbers::pi_v<float> / 180.0f;
    float cosine = std::cos(radians);
    float sine = std::sin(radians);
    Vec2 turned = {offset.x * cosine - offset.y * sine, offset.x * sine + offset.y * cosine};
    DrawTexture(laid.Rendered.Texture, item.Center + turned, drawn, item);
}

SdlTextureWork SdlRenderer::Prepare(std::span<const DrawItem> items) {
    // Part of the frame drawn last: nothing it drew or this prepares is evicted to make room.
    const WorkMark before = MarkWork();
    for (const DrawItem& item : items) {
        bool flatX = std::abs(item.Size.x) < 0.01f;
        bool flatY = std::abs(item.Size.y) < 0.01f;
        if (flatX && flatY) continue;
        switch (item.Type) {
        case DrawItem::Kind::Solid: break;
        case DrawItem::Kind::Sprite:
            if ((flatX || flatY) && item.PreserveAspect) {
                // A picture turning about one axis keeps the raster its other axis needs;
                // fitted into the box, the flat side would otherwise decide.
                DrawItem open = item;
                (flatX ? open.Size.x : open.Size.y) = std::numeric_limits<float>::max();
                LayOutSprite(open);
            } else {
                LayOutSprite(item); // the raster is sized by the larger demand of its axes
            }
            break;
        case DrawItem::Kind::Text:
            if (!flatX && !flatY) LayOutText(item); // a flat box would fit the text to nothing
            break;
        }
    }
    return WorkSince(before);
}

void SdlRenderer::DrawTexture(SDL_Texture* texture, Vec2 center, Vec2 size, const DrawItem& item) {
    if (SDL_SetTextureColorMod(texture, ToByte(item.Tint.r), ToByte(item.Tint.g), ToByte(item.Tint.b)) != 0 ||
        SDL_SetTextureAlphaMod(texture, ToByte(item.Tint.a)) != 0) {
        ReportDrawError("tint");
    }
    SDL_FRect box = {center.x - size.x * 0.5f, center.y - size.y * 0.5f, size.x, size.y};
    int flip = (item.Size.x < 0 ? SDL_FLIP_HORIZONTAL : 0) | (item.Size.y < 0 ? SDL_FLIP_VERTICAL : 0);
    int failed = 0;
    if (item.Rotation == 0 && flip == 0) {
        failed = SDL_RenderCopyF(renderer.get(), texture, nullptr, &box);
    } else {
        failed = SDL_RenderCopyExF(renderer.get(), texture, nullptr, &box, item.Rotation, nullptr,
                                   static_cast<SDL_RendererFlip>(flip));
    }
    if (failed != 0) ReportDrawError("copy");
}

SurfaceHandle SdlRenderer::Capture(std::string& error) const {
    PixelSize size = OutputSize();
    SurfaceHandle pixels = MakeTarget(size, error);
    if (!pixels) return nullptr;
    if (SDL_RenderReadPixels(renderer.get(), nullptr, TargetFormat, pixels->pixels, pixels->pitch) != 0) {
        error = "cannot read the frame's pixels: " + SdlError();
        return nullptr;
    }
    return pixels;
}

std::string SdlRenderer::SavePng(const std::string& path) const {
    std::string error;
    SurfaceHandle pixels = Capture(error);
    if (!pixels) return error;
    if (IMG_SavePNG(pixels.get(), path.c_str()) != 0) return "cannot write " + path + ": " + SdlError();
    return {};
}

void SdlRenderer::Present() {
    if (!target) SDL_RenderPresent(renderer.get());
}

} // namespace corvella
