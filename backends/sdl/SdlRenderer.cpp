/*
 * Turns a frame's items into SDL draw calls, on a renderer bound either to a window or to an
 * off-screen surface. Render settles the sizes of shrinking texts over the whole list, clears,
 * then lays out each item: it gets a texture from one of the two caches, works out the box it
 * fills and hands both to DrawTexture, while a sliced sprite copies its nine parts itself. Prepare
 * goes through the same layout functions without drawing, so it asks the caches for the same
 * textures. The ticks those caches spend making textures feed both the frame's time budget and the
 * work reported to the caller. The drawing functions rely on the output size and budget start that
 * Render sets first.
 */
#include "backends/sdl/SdlRenderer.h"

#include "base/Log.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>

namespace corvella {

namespace {

// Slicing draws upright parts only; a turned picture is stretched whole.
bool Sliced(const DrawItem& item) { return item.SliceBorder > 0 && item.SliceShare > 0 && item.Rotation == 0; }

constexpr Uint32 TargetFormat = SDL_PIXELFORMAT_ARGB8888;

Uint8 ToByte(float channel) { return static_cast<Uint8>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f)); }

// The software renderer scales a draw that crosses the output's edge into a surface as large
// as the whole destination before it cuts it, so a picture far larger than the screen (a
// runaway scale) would take gigabytes. A destination longer than this many output sides is
// cut to the output first; one that cannot be cut (turned or flipped) or stays that long is
// left out.
constexpr float MaxDrawOutputSides = 2;

bool IsFinite(const SDL_FRect& box) {
    return std::isfinite(box.x) && std::isfinite(box.y) && std::isfinite(box.w) && std::isfinite(box.h);
}

// Whether the box, turned about its centre by any angle, may cover some of the output.
bool MayShow(const SDL_FRect& box, PixelSize output) {
    // Half the diagonal is the farthest a corner gets from the centre at any angle: a 30 x 40 box
    // reaches 25. The test may pass a box that turns out not to show, but it does not reject one
    // that does.
    const float reach = 0.5f * std::hypot(box.w, box.h);
    const float x = box.x + 0.5f * box.w;
    const float y = box.y + 0.5f * box.h;
    return x + reach > 0 && y + reach > 0 && x - reach < static_cast<float>(output.Width) &&
           y - reach < static_cast<float>(output.Height);
}

// Cuts an unturned draw of texture over box to the part inside the output. A uniform texture
// is cut exactly; any other is cut at whole texels, which part then names, so what shows is
// sampled as when the whole picture is drawn. False when nothing of it shows.
bool CutToOutput(SDL_Texture* texture, bool uniform, PixelSize output, SDL_FRect& box, SDL_Rect& part) {
    // box and part are written just before returning true, so after false the caller still has its
    // own values.
    int width = 0, height = 0;
    if (SDL_QueryTexture(texture, nullptr, nullptr, &width, &height) != 0 || width <= 0 || height <= 0) return false;
    const float left = std::max(box.x, 0.0f), right = std::min(box.x + box.w, static_cast<float>(output.Width));
    const float top = std::max(box.y, 0.0f), bottom = std::min(box.y + box.h, static_cast<float>(output.Height));
    if (!(left < right && top < bottom)) return false;
    // With all texels alike the whole texture can be stretched over the visible rectangle, with no
    // need to keep to texel edges.
    if (uniform) {
        part = {0, 0, width, height};
        box = {left, top, right - left, bottom - top};
        return true;
    }
    // Example: 100 texels over a box 10000 wide at x = -5000, on an output 850 wide. A texel is
    // 100 pixels, the visible span runs from offset 5000 to 5850, so u0 = 50 and u1 = ceil(58.5) =
    // 59.
    const float texelWidth = box.w / static_cast<float>(width), texelHeight = box.h / static_cast<float>(height);
    // The near edge rounds down and the far edge up, so a texel that shows partly is kept whole.
    // The clamp keeps both within the texture.
    auto texel = [](float offset, float texelSize, int count, bool up) {
        const float at = up ? std::ceil(offset / texelSize) : std::floor(offset / texelSize);
        return static_cast<int>(std::clamp(at, 0.0f, static_cast<float>(count)));
    };
    const int u0 = texel(left - box.x, texelWidth, width, false), u1 = texel(right - box.x, texelWidth, width, true);
    const int v0 = texel(top - box.y, texelHeight, height, false),
              v1 = texel(bottom - box.y, texelHeight, height, true);
    if (u0 >= u1 || v0 >= v1) return false;
    part = {u0, v0, u1 - u0, v1 - v0};
    // The box grows to the edges of the kept texels: in the example it starts at 0 and is 900
    // wide, 50 past the output. Shifting it to the output's edge instead would shift the picture.
    // With very large texels it can still be too long, so the caller measures it again.
    box = {box.x + static_cast<float>(u0) * texelWidth, box.y + static_cast<float>(v0) * texelHeight,
           static_cast<float>(u1 - u0) * texelWidth, static_cast<float>(v1 - v0) * texelHeight};
    return true;
}

// A side of zero or less becomes 1, so an empty output still gets a surface; the error text names
// the size that was asked for.
SurfaceHandle MakeTarget(PixelSize size, std::string& error) {
    SurfaceHandle surface(
        SDL_CreateRGBSurfaceWithFormat(0, std::max(1, size.Width), std::max(1, size.Height), 32, TargetFormat));
    if (!surface)
        error = "cannot make a " + std::to_string(size.Width) + "x" + std::to_string(size.Height) +
                " drawing surface: " + SdlError();
    return surface;
}

// The renderer draws into the surface without owning it, so the caller must keep the surface alive
// for as long as the renderer.
RendererHandle MakeSoftwareRenderer(SDL_Surface* surface, std::string& error) {
    RendererHandle renderer(SDL_CreateSoftwareRenderer(surface));
    if (!renderer) error = "cannot make the software renderer: " + SdlError();
    return renderer;
}

} // namespace

// Members are initialised in the order the class declares them, not the order written here:
// renderer is already filled when the caches take renderer.get(). They must read the member, as
// madeRenderer has been moved from by then.
SdlRenderer::SdlRenderer(RendererHandle madeRenderer, SurfaceHandle madeTarget, const SdlRendererOptions& options)
    : budgetEveryPicture(options.BudgetEveryPicture), target(std::move(madeTarget)), renderer(std::move(madeRenderer)),
      sprites(renderer.get(), options.Resources, options.SpriteBudgetBytes),
      texts(renderer.get(), options.Fonts, options.TextBudgetBytes) {}

// Members are destroyed in reverse order of declaration: the caches and the white texture, then
// the renderer, then the surface it draws into. Textures belong to their renderer and must not be
// freed after it.
SdlRenderer::~SdlRenderer() = default;

std::unique_ptr<SdlRenderer> SdlRenderer::ForWindow(SDL_Window* window, SdlRendererOptions options,
                                                    std::string& error) {
    // Textures made elsewhere (by SDL itself) scale smoothly too.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // Vsync is asked for with the accelerated renderer; the software fallback below is made
    // without it.
    Uint32 accelerated =
        SDL_RENDERER_ACCELERATED | (options.VSync ? static_cast<Uint32>(SDL_RENDERER_PRESENTVSYNC) : 0u);
    RendererHandle renderer(SDL_CreateRenderer(window, -1, accelerated));
    if (!renderer) {
        // SDL keeps one last error, so the first reason is copied before the second attempt can
        // replace it.
        std::string acceleratedError = SdlError();
        renderer.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE));
        if (!renderer) {
            error = "cannot make a renderer: accelerated: " + acceleratedError + "; software: " + SdlError();
            return nullptr;
        }
        Log::Warning("no accelerated renderer (" + acceleratedError + "); drawing in software");
    }
    // The null target is what marks a window renderer: Present, ResizeHeadless and IsHeadless all
    // go by it. Plain new is used because the constructor is private and make_unique could not
    // call it.
    std::unique_ptr<SdlRenderer> made(new SdlRenderer(std::move(renderer), nullptr, options));
    if (!made->MakeWhiteTexture()) {
        // Which renderer SDL picked is told only when it fails: a start that works says nothing.
        const std::string reason = SdlError();
        // The reason has been copied by now, so a failure of this query cannot replace it in the
        // message.
        SDL_RendererInfo info;
        const std::string name = SDL_GetRendererInfo(made->Native(), &info) == 0 ? info.name : "unknown";
        error = "cannot make the renderer's white texture (renderer " + name + "): " + reason;
        return nullptr;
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
    // Opaque white leaves the look of a solid to the tint: colour and alpha modulation multiply
    // it, and white multiplied by the tint is the tint.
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
    // The new surface and renderer are both made before anything old is touched, so a failure of
    // either leaves the renderer working at its old size.
    SurfaceHandle newTarget = MakeTarget(size, error);
    if (!newTarget) return false;
    RendererHandle newRenderer = MakeSoftwareRenderer(newTarget.get(), error);
    if (!newRenderer) return false;
    // The old textures go while their renderer still exists.
    sprites.Reset(newRenderer.get());
    texts.Reset(newRenderer.get());
    white.reset();
    // The renderer is replaced before the target: this destroys the old renderer while the surface
    // it draws into still exists. In the other order it would be left pointing at a freed surface.
    renderer = std::move(newRenderer);
    target = std::move(newTarget);
    if (!MakeWhiteTexture()) {
        error = "cannot make the renderer's white texture: " + SdlError();
        return false;
    }
    return true;
}

// The renderer itself stays. The caches make their textures again when items ask for them, but the
// white one is made at once because solids use it without asking a cache.
void SdlRenderer::ForgetTextures() {
    sprites.Reset(renderer.get());
    texts.Reset(renderer.get());
    if (!MakeWhiteTexture()) Log::Error("cannot make the renderer's white texture again: " + SdlError());
}

PixelSize SdlRenderer::OutputSize() const {
    PixelSize size;
    if (SDL_GetRendererOutputSize(renderer.get(), &size.Width, &size.Height) != 0) {
        Log::Error("cannot read the renderer's output size: " + SdlError());
        // Headless, the surface is the output, so its own size can stand in for the failed query.
        if (target) return {target->w, target->h};
    }
    return size;
}

void SdlRenderer::ReportOversizedDraw(Vec2 size) {
    // Nothing clears this flag, so there is one warning in the renderer's lifetime, however many
    // draws are left out.
    if (oversizedDrawReported) return;
    oversizedDrawReported = true;
    char text[96];
    // Two sizes near the float limit would print 39 digits each, 98 characters with the words
    // around them; snprintf then cuts the text to the buffer.
    std::snprintf(text, sizeof text, "a draw of %.0f x %.0f pixels", static_cast<double>(size.x),
                  static_cast<double>(size.y));
    Log::Warning(std::string(text) + " is far larger than the screen and cannot be cut to it; left out");
}

// Call it straight after the failing call, since it reads SDL's last error itself. The steps share
// one flag, so after a failed clear a later failed copy is not logged.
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

// A snapshot of totals that keep running. WorkSince subtracts two of them, so no counter has to be
// reset and measured stretches may overlap.
SdlRenderer::WorkMark SdlRenderer::MarkWork() const {
    return {sprites.RastersMade(), texts.TexturesMade(), sprites.MakingTicks() + texts.MakingTicks()};
}

SdlTextureWork SdlRenderer::WorkSince(WorkMark mark) const {
    WorkMark now = MarkWork();
    SdlTextureWork work;
    work.Sprites = static_cast<int>(now.Sprites - mark.Sprites);
    work.Texts = static_cast<int>(now.Texts - mark.Texts);
    // Ticks become milliseconds through the counter's frequency: 25000 ticks at 10000000 per
    // second are 2.5 ms.
    work.Ms = static_cast<double>(now.Ticks - mark.Ticks) * 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
    return work;
}

bool SdlRenderer::MayMake(const DrawItem& item) const {
    // Outside Render there is no budget, so Prepare makes whatever it is asked for. Inside, an
    // item at rest (RasterScale 1) is exempt unless every picture is budgeted.
    if (!budgeted || (item.RasterScale == 1 && !budgetEveryPicture)) return true;
    // Sprites and texts draw on one budget. It is checked before a texture is made, not during:
    // with 7.9 ms spent, one taking 5 ms is still made, and the next has to wait.
    const uint64_t spent = sprites.MakingTicks() + texts.MakingTicks() - frameMakingStart;
    return static_cast<double>(spent) * 1000.0 < AnimationMakingMs * static_cast<double>(SDL_GetPerformanceFrequency());
}

void SdlRenderer::Render(std::span<const DrawItem> items, Color clearColor) {
    const WorkMark before = MarkWork();
    // The budget opens before FitGroups, because measuring shrinking texts goes through MayMake
    // too and counts against the same frame.
    budgeted = true;
    waitingPictures = 0;
    frameMakingStart = before.Ticks;
    frameOutput = OutputSize();
    sprites.BeginFrame();
    texts.BeginFrame();
    FitGroups(items);
    if (SDL_SetRenderDrawColor(renderer.get(), ToByte(clearColor.r), ToByte(clearColor.g), ToByte(clearColor.b),
                               ToByte(clearColor.a)) != 0 ||
        SDL_RenderClear(renderer.get()) != 0) {
        ReportDrawError("clear");
    }
    for (const DrawItem& item : items) {
        // Sizes are compared without their sign, since a negative one means flipped, not empty.
        // The alpha test uses the rounded byte, so a tint too faint to reach 1 of 255 costs no
        // texture.
        if (ToByte(item.Tint.a) == 0 || std::abs(item.Size.x) < 0.01f || std::abs(item.Size.y) < 0.01f) continue;
        switch (item.Type) {
        case DrawItem::Kind::Solid:
            DrawTexture(white.get(), item.Center, {std::abs(item.Size.x), std::abs(item.Size.y)}, item, true);
            break;
        case DrawItem::Kind::Sprite: DrawSprite(item); break;
        case DrawItem::Kind::Text: DrawText(item); break;
        }
    }
    // Closed again so that a Prepare between frames is not held to this frame's budget.
    budgeted = false;
    lastRenderWork = WorkSince(before);
}

namespace {

// The box a sprite of this shape fills in the item: all of it, or fitted inside it.
Vec2 SpriteBox(const DrawItem& item, Vec2 shape) {
    Vec2 box = {std::abs(item.Size.x), std::abs(item.Size.y)};
    if (item.PreserveAspect && shape.x > 0 && shape.y > 0) {
        // The tighter axis decides: a 200 x 100 shape in a 100 x 100 box gives min(0.5, 1) = 0.5,
        // so 100 x 50. A shape without positive sides skips this and fills the box.
        float fit = std::min(box.x / shape.x, box.y / shape.y);
        box = shape * fit;
    }
    return box;
}

} // namespace

SdlRenderer::SpriteLayout SdlRenderer::LayOutSprite(const DrawItem& item) {
    if (!item.Sprite || item.Sprite->empty()) return {};
    const Vec2* shape = sprites.Shape(*item.Sprite);
    if (!shape) return {};
    const Vec2 box = SpriteBox(item, *shape);
    // RasterScale changes the raster asked for, not the box drawn: a 50 x 50 box at scale 4 asks
    // for 200 x 200 and is still drawn at 50 x 50.
    return {SpriteTexture(item, box * item.RasterScale), box};
}

SDL_Texture* SdlRenderer::SpriteTexture(const DrawItem& item, Vec2 raster) {
    if (MayMake(item)) return sprites.Texture(*item.Sprite, raster);
    SDL_Texture* standIn = sprites.Existing(*item.Sprite, raster);
    ++waitingPictures;
    // A picture at rest with nothing to stand in for it would be a hole: made now.
    if (!standIn && item.RasterScale == 1) return sprites.Texture(*item.Sprite, raster);
    // Null here means a picture still growing in that has no raster yet: it is left out of this
    // frame, and the count above tells the caller to draw again.
    return standIn;
}

void SdlRenderer::DrawSprite(const DrawItem& item) {
    if (Sliced(item)) {
        DrawSlicedSprite(item);
        return;
    }
    SpriteLayout laid = LayOutSprite(item);
    if (laid.Texture) DrawTexture(laid.Texture, item.Center, laid.Box, item);
}

SDL_Texture* SdlRenderer::SlicedTexture(const DrawItem& item) {
    if (!item.Sprite || item.Sprite->empty()) return nullptr;
    const Vec2* shape = sprites.Shape(*item.Sprite);
    // Written as "not greater than" so that NaN is refused as well; both sides are used in the
    // division below.
    if (!shape || !(shape->x > 0) || !(shape->y > 0)) return nullptr;
    // The whole picture at the scale its corners are drawn with, whatever the box: one
    // raster serves every size (and every frame of a dialog growing in).
    const float width = item.SliceBorder / item.SliceShare;
    // A border of 12 that is 0.25 of the picture's width gives a raster 48 wide, and for a 200 x
    // 100 shape 24 high. A quarter of 48 is 12 again, so corners are drawn texel for pixel.
    // RasterScale does not enter the size, though MayMake still looks at it.
    const Vec2 raster{width, width * shape->y / shape->x};
    return SpriteTexture(item, raster);
}

void SdlRenderer::DrawSlicedSprite(const DrawItem& item) {
    SDL_Texture* texture = SlicedTexture(item);
    int textureWidth = 0;
    int textureHeight = 0;
    if (!texture || SDL_QueryTexture(texture, nullptr, nullptr, &textureWidth, &textureHeight) != 0) return;

    const Vec2 box{std::abs(item.Size.x), std::abs(item.Size.y)};
    // Opposite corners may at most meet in the middle: a border of 12 in a box 20 wide becomes 10.
    const float border = std::min(item.SliceBorder, std::min(box.x, box.y) * 0.5f);
    const int source = std::clamp(static_cast<int>(std::lround(item.SliceShare * static_cast<float>(textureWidth))), 1,
                                  std::min(textureWidth, textureHeight) / 2);
    const float left = item.Center.x - box.x * 0.5f;
    const float top = item.Center.y - box.y * 0.5f;
    const SDL_FRect whole{left, top, box.x, box.y};
    if (!IsFinite(whole) || !MayShow(whole, frameOutput)) return;
    if (SDL_SetTextureColorMod(texture, ToByte(item.Tint.r), ToByte(item.Tint.g), ToByte(item.Tint.b)) != 0 ||
        SDL_SetTextureAlphaMod(texture, ToByte(item.Tint.a)) != 0) {
        ReportDrawError("tint");
    }
    // Columns and rows of the source and of the box: corner, stretched middle, corner.
    const int sourceX[] = {0, source, textureWidth - source, textureWidth};
    const int sourceY[] = {0, source, textureHeight - source, textureHeight};
    // A box 100 wide at left = 10 with a border of 12 has its edges at 10, 22, 98 and 110: the
    // corners keep their size and the middle takes the rest.
    const float boxX[] = {left, left + border, left + box.x - border, left + box.x};
    const float boxY[] = {top, top + border, top + box.y - border, top + box.y};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const SDL_Rect from{sourceX[column], sourceY[row], sourceX[column + 1] - sourceX[column],
                                sourceY[row + 1] - sourceY[row]};
            const SDL_FRect to{boxX[column], boxY[row], boxX[column + 1] - boxX[column], boxY[row + 1] - boxY[row]};
            // A box no wider than its two borders has no middle: 24 wide with a border of 12
            // leaves a column of width 0, which is skipped.
            if (from.w <= 0 || from.h <= 0 || to.w <= 0 || to.h <= 0) continue;
            if (SDL_RenderCopyF(renderer.get(), texture, &from, &to) != 0) ReportDrawError("copy");
        }
    }
}

SdlRenderer::TextLayout SdlRenderer::LayOutText(const DrawItem& item) {
    const Text* label = item.Label;
    if (!label || label->Value.empty() || !(item.FontPixels > 0)) return {};
    // A shrunk text is rendered at its smaller size (crisper than scaling a large texture
    // down), then scaled so it fits whatever hinting did to it.
    const float pixels = label->ShrinkToFit ? ShrunkPixels(item) : item.FontPixels;
    SdlTextCache::Rendered rendered =
        MayMake(item) ? texts.Get(label->Value, pixels * item.RasterScale, label->Bold, label->HorizontalAlign)
                      : texts.Existing(label->Value, pixels * item.RasterScale, label->Bold, label->HorizontalAlign);
    if (!rendered.Texture) return {};
    // The scale goes by the size the texture was rendered at, which need not be the size drawn.
    // For 20 pixels and a texture rendered at 40 it is 0.5, so 300 x 50 texels are drawn 150 x 25.
    float scale = pixels / static_cast<float>(rendered.RenderedPixels);
    // Text that was shrunk is also held to its box: if that is 140 wide, 140 / 300 is below 0.5
    // and wins. Text at its own size is not limited and may run past its box.
    if (pixels < item.FontPixels) {
        // (The texture may be larger than drawn: this scale takes it to the drawn size.)
        const Vec2 box = {std::abs(item.Size.x), std::abs(item.Size.y)};
        scale =
            std::min({scale, box.x / static_cast<float>(rendered.Width), box.y / static_cast<float>(rendered.Height)});
    }
    return {rendered, {static_cast<float>(rendered.Width) * scale, static_cast<float>(rendered.Height) * scale}};
}

float SdlRenderer::FittingPixels(const DrawItem& item) {
    const Text& label = *item.Label;
    // Only the text's size at its own size is needed; it is made at the size it is drawn at.
    const float pixels = item.FontPixels * item.RasterScale;
    const std::optional<SdlTextCache::Rendered> full =
        MayMake(item) ? texts.SizeOf(label.Value, pixels, label.Bold, label.HorizontalAlign)
                      : texts.KnownSizeOf(label.Value, pixels, label.Bold, label.HorizontalAlign);
    // With the budget spent and the size not yet known, the text counts as fitting for now.
    if (!full) return item.FontPixels;
    const float scale = item.FontPixels / static_cast<float>(full->RenderedPixels);
    const float width = static_cast<float>(full->Width) * scale;
    const float height = static_cast<float>(full->Height) * scale;
    const Vec2 box = {std::abs(item.Size.x), std::abs(item.Size.y)};
    // A text 300 x 50 at 40 pixels in a box 150 x 50 gets 40 * 0.5 = 20. The 1 in the list keeps a
    // short text from growing beyond its own size.
    return item.FontPixels * std::min({1.0f, box.x / width, box.y / height});
}

void SdlRenderer::FitGroups(std::span<const DrawItem> items) {
    groupFits.clear();
    for (const DrawItem& item : items) {
        const Text* label = item.Label;
        // Passed over are texts that cannot take part or have no area. The tint is not looked at,
        // so a fully transparent text still holds its group to its size.
        if (item.Type != DrawItem::Kind::Text || !label || !label->ShrinkToFit || label->ShrinkGroup.empty() ||
            label->Value.empty() || !(item.FontPixels > 0) || std::abs(item.Size.x) < 0.01f ||
            std::abs(item.Size.y) < 0.01f)
            continue;
        const float pixels = FittingPixels(item);
        // Scope and name together make the key, so the same name in two scopes is two groups.
        auto same = [label](const GroupFit& group) {
            return group.Scope == label->ShrinkScope && *group.Name == label->ShrinkGroup;
        };
        // A group keeps the smallest size of its members. Its name is a pointer into the item's
        // label, so the entries hold only while those items live; the callers refill the list
        // before using it.
        if (auto group = std::find_if(groupFits.begin(), groupFits.end(), same); group != groupFits.end())
            group->Pixels = std::min(group->Pixels, pixels);
        else groupFits.push_back({label->ShrinkScope, &label->ShrinkGroup, pixels});
    }
}

float SdlRenderer::ShrunkPixels(const DrawItem& item) {
    const Text& label = *item.Label;
    const float own = FittingPixels(item);
    if (label.ShrinkGroup.empty()) return own;
    // A text that fits at 28 in a group whose smallest member fits at 20 is drawn at 20.
    for (const GroupFit& group : groupFits) {
        if (group.Scope == label.ShrinkScope && *group.Name == label.ShrinkGroup)
            return std::min({own, group.Pixels, item.FontPixels});
    }
    return own;
}

std::vector<float> SdlRenderer::DrawnFontPixels(std::span<const DrawItem> items) {
    // This replaces the groups of the last Render; Render and Prepare fit them again for their own
    // items.
    FitGroups(items);
    std::vector<float> drawn;
    drawn.reserve(items.size());
    for (const DrawItem& item : items) {
        const bool text = item.Type == DrawItem::Kind::Text && item.Label && !item.Label->Value.empty();
        drawn.push_back(!text ? 0 : item.Label->ShrinkToFit ? ShrunkPixels(item) : item.FontPixels);
    }
    return drawn;
}

void SdlRenderer::DrawText(const DrawItem& item) {
    TextLayout laid = LayOutText(item);
    if (!laid.Rendered.Texture) return;
    const Text* label = item.Label;
    Vec2 box = {std::abs(item.Size.x), std::abs(item.Size.y)};
    Vec2 drawn = laid.Drawn;

    // Offset of the text's centre from the rect's centre, in the rect's own frame (y down).
    auto along = [](TextAlign align, float room, float size) {
        // With 100 of room and a text 60 wide, Start gives -20, Center 0 and End +20.
        switch (align) {
        case TextAlign::Start: return (size - room) * 0.5f;
        case TextAlign::Center: return 0.0f;
        case TextAlign::End: return (room - size) * 0.5f;
        }
        return 0.0f;
    };
    Vec2 offset = {along(label->HorizontalAlign, box.x, drawn.x), along(label->VerticalAlign, box.y, drawn.y)};
    // A flipped box mirrors its alignment as well: a text at the start moves to the opposite side.
    if (item.Size.x < 0) offset.x = -offset.x;
    if (item.Size.y < 0) offset.y = -offset.y;
    float radians = item.Rotation * std::numbers::pi_v<float> / 180.0f;
    float cosine = std::cos(radians);
    float sine = std::sin(radians);
    // SDL turns the texture about its own centre, so that centre must first be carried round the
    // item's. With y pointing down, a positive angle is clockwise: an offset of (-20, 0) turned by
    // 90 degrees becomes (0, -20), from the left to the top.
    Vec2 turned = {offset.x * cosine - offset.y * sine, offset.x * sine + offset.y * cosine};
    DrawTexture(laid.Rendered.Texture, item.Center + turned, drawn, item);
}

SdlTextureWork SdlRenderer::PrepareStep(const DrawItem& item, bool& done) {
    // These cases are finished in a single call. Flat sprites are among them because Prepare knows
    // how to size a picture that has lost one axis.
    const bool whole = item.Type != DrawItem::Kind::Sprite || Sliced(item) || !item.Sprite || item.Sprite->empty() ||
                       std::abs(item.Size.x) < 0.01f || std::abs(item.Size.y) < 0.01f;
    if (whole) {
        done = true;
        return Prepare(std::span<const DrawItem>(&item, 1));
    }
    const WorkMark before = MarkWork();
    const Vec2* shape = sprites.Shape(*item.Sprite);
    // The raster size is worked out as LayOutSprite does it, so drawing later asks for the same
    // one. A sprite without a shape has nothing to make and counts as done.
    done = !shape || sprites.MakeInSteps(*item.Sprite, SpriteBox(item, *shape) * item.RasterScale);
    return WorkSince(before);
}

SdlTextureWork SdlRenderer::Prepare(std::span<const DrawItem> items) {
    // Part of the frame drawn last: nothing it drew or this prepares is evicted to make room.
    const WorkMark before = MarkWork();
    // Groups are fitted over the items passed here alone, so the texts of a group need to come
    // together to be prepared at the size they will be drawn at.
    FitGroups(items);
    for (const DrawItem& item : items) {
        if (item.Type == DrawItem::Kind::Sprite && Sliced(item)) {
            SlicedTexture(item); // one raster for every size, nothing at all included
            continue;
        }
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
                // With the flat side made huge, the other one decides the fit: a 200 x 100 shape
                // in a box 0 x 50 gets min(huge, 0.5), so 100 x 50.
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

void SdlRenderer::DrawTexture(SDL_Texture* texture, Vec2 center, Vec2 size, const DrawItem& item, bool uniform) {
    SDL_FRect box = {center.x - size.x * 0.5f, center.y - size.y * 0.5f, size.x, size.y};
    if (!IsFinite(box) || !MayShow(box, frameOutput)) return;
    // The caller passes sizes without sign, so the item's own signs are read here and become
    // flips.
    int flip = (item.Size.x < 0 ? SDL_FLIP_HORIZONTAL : 0) | (item.Size.y < 0 ? SDL_FLIP_VERTICAL : 0);
    const bool turned = item.Rotation != 0 || flip != 0;
    // Both sides of the box are held to the output's longer side: on 800 x 600 the limit is 1600.
    const float longest = MaxDrawOutputSides * static_cast<float>(std::max(frameOutput.Width, frameOutput.Height));
    auto fits = [&] { return box.w <= longest && box.h <= longest; };
    SDL_Rect part{};
    const SDL_Rect* source = nullptr;
    if (!fits()) {
        // The second check is for cuts that stay too long: four texels stretched over 40000 pixels
        // are 10000 each, so even one whole texel exceeds a limit of 1600.
        if (turned || !CutToOutput(texture, uniform, frameOutput, box, part) || !fits()) {
            ReportOversizedDraw(size);
            return;
        }
        source = &part;
    }

    // Modulation stays on the texture, and items can share a cached one, so it is set again before
    // each draw.
    if (SDL_SetTextureColorMod(texture, ToByte(item.Tint.r), ToByte(item.Tint.g), ToByte(item.Tint.b)) != 0 ||
        SDL_SetTextureAlphaMod(texture, ToByte(item.Tint.a)) != 0) {
        ReportDrawError("tint");
    }
    int failed = 0;
    if (!turned) {
        failed = SDL_RenderCopyF(renderer.get(), texture, source, &box);
    } else {
        // The whole texture is passed because a turned draw is not cut. The null centre makes SDL
        // turn it about the middle of the box.
        failed = SDL_RenderCopyExF(renderer.get(), texture, nullptr, &box, item.Rotation, nullptr,
                                   static_cast<SDL_RendererFlip>(flip));
    }
    if (failed != 0) ReportDrawError("copy");
}

SurfaceHandle SdlRenderer::Capture(std::string& error) const {
    PixelSize size = OutputSize();
    SurfaceHandle pixels = MakeTarget(size, error);
    if (!pixels) return nullptr;
    // The format asked for is the one MakeTarget gave the surface, so SDL converts the output's
    // pixels to it and the rows fit its pitch.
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
    // SDL_image reports through SDL's own error text, so SdlError gives its reason too.
    if (IMG_SavePNG(pixels.get(), path.c_str()) != 0) return "cannot write " + path + ": " + SdlError();
    return {};
}

void SdlRenderer::Present() {
    // With a target surface there is no window to show; its pixels are read with Capture.
    if (!target) SDL_RenderPresent(renderer.get());
}

} // namespace corvella
