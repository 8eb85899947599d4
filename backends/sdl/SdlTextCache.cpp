/*
 * Renders UTF-8 text to SDL textures, keeps them for reuse, and tells text sizes without rendering
 * where it can. A request is first rounded to a font size, then looked up among the variants kept
 * for its string. On a miss one font is picked for the whole string, opened on demand, and the new
 * raster becomes a texture stored as another variant. Fonts and variants are stamped with the
 * current frame, and both limits, open fonts and texture bytes, drop the oldest stamp first. A
 * Rendered holds a plain texture pointer, valid only while its variant stays cached.
 */
#include "backends/sdl/SdlTextCache.h"

#include "base/Log.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace corvella {

namespace {

// SDL's colour modulation multiplies, so a white raster can be tinted to any colour; that is why
// colour is no part of a variant's key.
constexpr SDL_Color White = {255, 255, 255, 255};

// Calls visit(codepoint) for each character of UTF-8 text; malformed bytes are skipped.
template <class Visit>
bool AllCodepoints(std::string_view text, Visit visit) {
    size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the sequence length. A stray continuation byte (0x80 to
        // 0xBF) matches none of them and gets 0, as does a lead of 0xF8 or more.
        int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + static_cast<size_t>(length) > text.size()) {
            ++i;
            continue;
        }
        // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. The
        // bytes C3 A9 give 3, then 3 << 6 | 0x29 = 0xE9.
        Uint32 codepoint = length == 1 ? lead : lead & (0x7Fu >> length);
        for (int k = 1; k < length; ++k)
            codepoint = (codepoint << 6) | (static_cast<unsigned char>(text[i + static_cast<size_t>(k)]) & 0x3Fu);
        i += static_cast<size_t>(length);
        if (!visit(codepoint)) return false;
    }
    return true;
}

bool ProvidesAll(TTF_Font* font, std::string_view text) {
    return AllCodepoints(text, [font](Uint32 codepoint) {
        // Control characters count as provided; otherwise a newline, which has no glyph, would
        // send every multi-line text to the fallback font.
        return codepoint < 0x20 || TTF_GlyphIsProvided32(font, codepoint) != 0;
    });
}

// The raster of the text in this font: its widest line, and the height of its lines.
PixelSize RasterExtent(TTF_Font* font, std::string_view text) {
    int widest = 0;
    int lines = 0;
    std::string line;
    size_t start = 0;
    // The <= counts the empty line after a trailing newline: "a\n" has two lines, and an empty
    // text has one.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        line.assign(text.substr(start, end - start));
        int width = 0;
        int height = 0;
        if (!line.empty() && TTF_SizeUTF8(font, line.c_str(), &width, &height) == 0) widest = std::max(widest, width);
        ++lines;
        start = end + 1;
    }
    // The last line takes the font's full height and each line before it one line skip: with
    // height 20 and skip 24, three lines are 20 + 2 × 24 = 68 pixels high.
    return {widest, TTF_FontHeight(font) + (lines - 1) * TTF_FontLineSkip(font)};
}

int WrappedAlign(TextAlign align) {
    switch (align) {
    case TextAlign::Start: return TTF_WRAPPED_ALIGN_LEFT;
    case TextAlign::Center: return TTF_WRAPPED_ALIGN_CENTER;
    case TextAlign::End: return TTF_WRAPPED_ALIGN_RIGHT;
    }
    return TTF_WRAPPED_ALIGN_CENTER;
}

} // namespace

SdlTextCache::SdlTextCache(SDL_Renderer* target, FontSet fontFiles, size_t budget)
    : renderer(target), fonts(std::move(fontFiles)), budgetBytes(budget) {}

int SdlTextCache::RenderedSize(float pixelSize) {
    // Written as a negation so that NaN is caught along with zero and negative sizes.
    if (!(pixelSize > 0)) return 1;
    float clamped = std::min(pixelSize, static_cast<float>(MaxFontPixels));
    int exact = std::max(1, static_cast<int>(std::lround(clamped)));
    if (exact <= SmallFontPixels) return exact;
    // Steps of 1/32..1/16 of the size, rounded up so the texture is scaled down, not up.
    int step = 1 << std::max(0, static_cast<int>(std::floor(std::log2(static_cast<float>(exact)))) - 4);
    // Taking off 0.01 keeps float noise from costing a whole step. With a step of 4, 100.005 stays
    // at 100, while 101 goes up to 104.
    int up = static_cast<int>(std::ceil((clamped - 0.01f) / static_cast<float>(step))) * step;
    return std::min(up, MaxFontPixels);
}

const std::string& SdlTextCache::PathOf(Face face) const {
    switch (face) {
    case Face::Regular: return fonts.Regular;
    case Face::Bold: return fonts.Bold;
    case Face::Fallback:
    case Face::SyntheticBold: return fonts.Fallback;
    case Face::FallbackBold: return fonts.FallbackBold;
    }
    return fonts.Regular;
}

TTF_Font* SdlTextCache::Open(Face face, int pixels) {
    // One key for face and size, unique as long as pixels stays below 4096: face value 1 at 48
    // pixels is 4144.
    int key = static_cast<int>(face) * 4096 + pixels;
    if (auto found = openFonts.find(key); found != openFonts.end()) {
        found->second.LastUsed = frame;
        return found->second.Font.get();
    }
    const std::string& path = PathOf(face);
    // Failures are remembered by path, not by size, so a missing file is tried and logged once
    // rather than for each text. FontsArrived clears the list for another try.
    if (path.empty() || std::find(unusableFonts.begin(), unusableFonts.end(), path) != unusableFonts.end())
        return nullptr;
    if (!TTF_WasInit()) {
        Log::Error("text cannot draw: SDL_ttf is not started");
        unusableFonts.push_back(path);
        return nullptr;
    }
    const long index = face == Face::FallbackBold ? fonts.FallbackBoldFace : 0;
    FontHandle font(OpenFontFile(path, pixels, index));
    if (!font) {
        if (face != Face::Regular && face != Face::Bold && fonts.FallbacksLater) {
            Log::Info("fallback font " + path + " not here yet; its characters are drawn when it arrives");
        } else if (face == Face::FallbackBold) {
            Log::Warning("no bold fallback font " + path + " (" + SdlError() +
                         "): bold characters the main font lacks are drawn thickened");
        } else if (face == Face::Fallback || face == Face::SyntheticBold) {
            Log::Warning("no fallback font " + path + " (" + SdlError() +
                         "): characters the main font lacks are not drawn");
        } else {
            Log::Error("cannot open font " + path + ": " + SdlError() + "; text in it draws nothing");
        }
        unusableFonts.push_back(path);
        return nullptr;
    }
    // The style is set on the open font itself, which is why SyntheticBold has a key of its own
    // although it shares the fallback's file: with one shared object, regular fallback text would
    // turn bold too.
    if (face == Face::SyntheticBold) TTF_SetFontStyle(font.get(), TTF_STYLE_BOLD);

    // Room is made before the insertion, so the map never exceeds MaxOpenFonts. The map owns the
    // fonts: a pointer handed out earlier ends with its entry.
    if (openFonts.size() >= MaxOpenFonts) {
        auto oldest = std::min_element(openFonts.begin(), openFonts.end(), [](const auto& a, const auto& b) {
            return a.second.LastUsed < b.second.LastUsed;
        });
        openFonts.erase(oldest);
    }
    TTF_Font* opened = font.get();
    openFonts[key] = OpenFont{std::move(font), frame};
    return opened;
}

// FreeType reads a font file in many small pieces, a seek and a read each, which the
// browser's file system turns into slow calls out of the program (most of the time spent
// measuring and rendering the first texts): from memory the same bytes give the same glyphs.
TTF_Font* SdlTextCache::OpenFontFile(const std::string& path, int pixels, long index) {
    const std::string* bytes = HeldFontBytes(path);
    if (!bytes) return TTF_OpenFontIndex(path.c_str(), pixels, index);
    // SDL reads these bytes in place, without a copy, for as long as the font is open. They must
    // therefore outlive every font opened on them.
    SDL_RWops* source = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    return source ? TTF_OpenFontIndexRW(source, /*freesrc=*/1, pixels, index) : nullptr;
}

// The file's bytes, read on first use; null when the file is missing, unreadable or larger
// than MaxHeldFontBytes (it is then opened from the file, which reports what is wrong).
const std::string* SdlTextCache::HeldFontBytes(const std::string& path) {
    if (auto held = heldFonts.find(path); held != heldFonts.end()) return held->second.get();
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    // A null is not stored, so the file is looked at again on the next call; only successful reads
    // are kept.
    if (error || size == 0 || size > MaxHeldFontBytes) return nullptr;
    std::ifstream in(path, std::ios::binary);
    std::string bytes(static_cast<size_t>(size), '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return nullptr;
    // Held through a pointer so that the string's address, which open fonts rely on, stays put
    // when the map changes.
    auto& held = heldFonts[path] = std::make_unique<const std::string>(std::move(bytes));
    return held.get();
}

TTF_Font* SdlTextCache::OpenBoldFallback(int pixels) {
    TTF_Font* real = Open(Face::FallbackBold, pixels);
    return real ? real : Open(Face::SyntheticBold, pixels);
}

// A text is drawn in one font, never a mix: if the main font lacks a single character and the
// fallback has them all, the whole text uses the fallback. When neither has them all, the main
// font is used and its gaps remain. Null means that neither could be opened.
TTF_Font* SdlTextCache::FontFor(std::string_view text, int pixels, bool bold) {
    TTF_Font* main = Open(bold ? Face::Bold : Face::Regular, pixels);
    if (main && ProvidesAll(main, text)) return main;
    TTF_Font* fallback = bold ? OpenBoldFallback(pixels) : Open(Face::Fallback, pixels);
    if (fallback && (!main || ProvidesAll(fallback, text))) return fallback;
    return main ? main : fallback;
}

SdlTextCache::Rendered SdlTextCache::Existing(const std::string& text, float pixelSize, bool bold, TextAlign align) {
    auto found = texts.find(text);
    if (found == texts.end()) return {};
    const int pixels = RenderedSize(pixelSize);
    // Alignment changes nothing in a single line, so all alignments share one variant stored under
    // Center. Get uses the same rule, and the two must agree or lookups would miss.
    const TextAlign keyAlign = text.find('\n') != std::string::npos ? align : TextAlign::Center;
    Variant* nearest = nullptr;
    for (Variant& variant : found->second) {
        if (variant.Bold != bold || variant.Align != keyAlign) continue;
        // The closest size wins, and the first one stored wins a tie: with 24 and 40 kept, a
        // request for 30 returns 24. The result carries its own dimensions, for the caller to
        // scale.
        if (!nearest || std::abs(variant.Pixels - pixels) < std::abs(nearest->Pixels - pixels)) nearest = &variant;
    }
    if (!nearest) return {};
    nearest->LastUsed = frame;
    return nearest->Info;
}

const SdlTextCache::Measured* SdlTextCache::FindMeasured(const std::string& text, int pixels, bool bold) const {
    auto found = measured.find(text);
    if (found == measured.end()) return nullptr;
    for (const Measured& size : found->second) {
        if (size.Pixels == pixels && size.Bold == bold) return &size;
    }
    return nullptr;
}

std::optional<SdlTextCache::Rendered> SdlTextCache::SizeOf(const std::string& text, float pixelSize, bool bold,
                                                           TextAlign align) {
    auto made = [&]() -> std::optional<Rendered> {
        Rendered rendered = Get(text, pixelSize, bold, align);
        if (!rendered.Texture) return std::nullopt;
        return rendered;
    };
    // Several lines are laid out by SDL_ttf's wrapping, whose raster only making tells.
    if (text.empty() || text.find('\n') != std::string::npos) return made();
    const int pixels = RenderedSize(pixelSize);
    if (auto found = texts.find(text); found != texts.end()) {
        for (const Variant& variant : found->second) {
            // Alignment needs no check here, since a single line is always stored under Center.
            if (variant.Pixels == pixels && variant.Bold == bold) return made(); // made, or failed, before
        }
    }
    if (const Measured* size = FindMeasured(text, pixels, bold))
        return Rendered{nullptr, size->Width, size->Height, pixels};

    int width = 0;
    int height = 0;
    {
        // The inner block ends this span before made() can run, because Get opens its own on the
        // same counter.
        TickSpan timed(makingTicks);
        TTF_Font* font = FontFor(text, pixels, bold);
        if (!font) return std::nullopt;
        // A line's raster is exactly the box TTF_SizeUTF8 gives in the same font.
        if (TTF_SizeUTF8(font, text.c_str(), &width, &height) != 0) width = 0;
    }
    // Nothing to draw, or a raster made at a smaller size: as Get answers (and reports).
    if (width == 0 || std::max(width, height) > MaxRasterPixels) return made();
    // The whole table is dropped when full; an entry costs only another measurement to get back,
    // so no use order is tracked.
    if (measuredCount >= MaxMeasured) {
        measured.clear();
        measuredCount = 0;
    }
    measured[text].push_back({pixels, bold, width, height});
    ++measuredCount;
    return Rendered{nullptr, width, height, pixels};
}

// Opens no font and renders nothing. A measured size is for exactly the rounded size, but the
// fallback answer comes from the nearest variant and may be of another size.
std::optional<SdlTextCache::Rendered> SdlTextCache::KnownSizeOf(const std::string& text, float pixelSize, bool bold,
                                                                TextAlign align) {
    const int pixels = RenderedSize(pixelSize);
    if (text.find('\n') == std::string::npos) {
        if (const Measured* size = FindMeasured(text, pixels, bold))
            return Rendered{nullptr, size->Width, size->Height, pixels};
    }
    Rendered existing = Existing(text, pixelSize, bold, align);
    if (!existing.Texture) return std::nullopt;
    return existing;
}

SdlTextCache::Rendered SdlTextCache::Get(const std::string& text, float pixelSize, bool bold, TextAlign align) {
    if (text.empty()) return {};
    int pixels = RenderedSize(pixelSize);
    bool multiLine = text.find('\n') != std::string::npos;
    TextAlign keyAlign = multiLine ? align : TextAlign::Center;

    if (auto found = texts.find(text); found != texts.end()) {
        for (Variant& variant : found->second) {
            if (variant.Pixels == pixels && variant.Bold == bold && variant.Align == keyAlign) {
                variant.LastUsed = frame;
                return variant.Info;
            }
        }
    }

    TickSpan timed(makingTicks);
    TTF_Font* font = FontFor(text, pixels, bold);
    if (!font) return {};
    // A long text at a large size would take a raster of hundreds of megabytes: it is made
    // at the largest size whose raster fits MaxRasterPixels a side and scaled up when drawn.
    int rendered = pixels;
    for (PixelSize extent = RasterExtent(font, text);
         rendered > 1 && std::max(extent.Width, extent.Height) > MaxRasterPixels; extent = RasterExtent(font, text)) {
        const int64_t longer = std::max(extent.Width, extent.Height);
        // Shrinks in proportion: a 96 pixel text twice the limit goes to 48 and is measured again.
        // The cap at rendered - 1 makes every pass smaller, so the loop ends, and the 64-bit
        // product cannot overflow.
        rendered = static_cast<int>(std::clamp<int64_t>(int64_t{rendered} * MaxRasterPixels / longer, 1, rendered - 1));
        font = FontFor(text, rendered, bold);
        if (!font) return {};
    }
    ++texturesMade;

    Variant variant;
    // The key keeps the requested size even when the raster was made smaller; otherwise the next
    // request would miss and render again. Info holds the size really used.
    variant.Pixels = pixels;
    variant.Bold = bold;
    variant.Align = keyAlign;
    variant.LastUsed = frame;
    SurfaceHandle surface;
    if (multiLine) {
        // Alignment is a setting of the shared font, so it is set before each multi-line render.
        // The wrap width 0 below breaks lines at newlines only.
        TTF_SetFontWrappedAlign(font, WrappedAlign(align));
        surface.reset(TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), White, 0));
    } else {
        surface.reset(TTF_RenderUTF8_Blended(font, text.c_str(), White));
    }
    if (!surface) {
        // Remembered as an empty variant so a failing text is reported once, not per frame.
        Log::Error("cannot render text \"" + text + "\": " + SdlError());
    } else if (TextureHandle texture(SDL_CreateTextureFromSurface(renderer, surface.get())); !texture) {
        Log::Error("cannot make a texture for text \"" + text + "\": " + SdlError());
        // Unlike a failed render, this is not remembered, so the next request tries again.
        return {};
    } else {
        if (SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND) != 0 ||
            SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear) != 0) {
            Log::Warning("text texture blend or scale mode: " + SdlError());
        }
        variant.Info = {texture.get(), surface->w, surface->h, rendered};
        variant.Bytes = static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h) * 4;
        variant.Texture = std::move(texture);
    }
    // Copied before the variant is moved away. The texture pointer survives the move, and the
    // eviction below spares it because it is stamped with this frame.
    Rendered made = variant.Info;
    bytesUsed += variant.Bytes;
    texts[text].push_back(std::move(variant));
    EvictOverBudget();
    return made;
}

Vec2 SdlTextCache::MeasureText(std::string_view text, float pixelSize, bool bold) {
    if (text.empty()) return {};
    int pixels = RenderedSize(pixelSize);
    TTF_Font* font = FontFor(text, pixels, bold);
    if (!font) return {};
    const PixelSize extent = RasterExtent(font, text);
    // Scales from the rounded size back to the one asked for: at 101 pixels measured as 104, a
    // width of 520 becomes 505.
    float scale = pixelSize / static_cast<float>(pixels);
    return {static_cast<float>(extent.Width) * scale, static_cast<float>(extent.Height) * scale};
}

void SdlTextCache::EvictOverBudget() {
    bool evicted = false;
    while (bytesUsed > budgetBytes) {
        std::vector<Variant>* oldestList = nullptr;
        size_t oldestIndex = 0;
        uint64_t oldestUse = frame; // anything used this frame stays
        for (auto& [text, variants] : texts) {
            for (size_t i = 0; i < variants.size(); ++i) {
                if (variants[i].LastUsed < oldestUse) {
                    oldestUse = variants[i].LastUsed;
                    oldestList = &variants;
                    oldestIndex = i;
                }
            }
        }
        // Everything left was used this frame, so the cache stays over budget for now rather than
        // destroy textures that may still be drawn.
        if (!oldestList) break;
        bytesUsed -= (*oldestList)[oldestIndex].Bytes;
        oldestList->erase(oldestList->begin() + static_cast<std::ptrdiff_t>(oldestIndex));
        evicted = true;
    }
    if (!evicted) return;
    for (auto it = texts.begin(); it != texts.end();) it = it->second.empty() ? texts.erase(it) : std::next(it);
}

size_t SdlTextCache::EntryCount() const {
    size_t count = 0;
    for (const auto& [text, variants] : texts) count += variants.size();
    return count;
}

void SdlTextCache::FontsArrived() {
    fonts.FallbacksLater = false;
    // If no font was ever refused, no cached text was made for want of one, and everything can
    // stay.
    if (unusableFonts.empty()) return;
    unusableFonts.clear();
    // Texts made while a font was missing may lack glyphs or have another font's size, so textures
    // and measurements both go. Texture pointers handed out before this call are no longer valid.
    texts.clear();
    measured.clear();
    measuredCount = 0;
    bytesUsed = 0;
}

void SdlTextCache::Reset(SDL_Renderer* newRenderer) {
    // A texture belongs to the renderer that made it, so none carries over. Open fonts and
    // measured sizes do not depend on the renderer and are kept.
    texts.clear();
    bytesUsed = 0;
    renderer = newRenderer;
}

} // namespace corvella
