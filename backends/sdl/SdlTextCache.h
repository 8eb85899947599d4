#pragma once
// Text textures for one renderer, through SDL_ttf. Text is rendered white (tinted when
// drawn) with the regular or bold face; a string with a character those faces lack (CJK)
// uses the fallback face instead when its file exists, in bold its own bold face (a real
// one: SDL_ttf's synthetic bold smears dense glyphs), or the fallback made bold by SDL_ttf
// when that file is missing. Font sizes above SmallFontPixels
// are rounded up to steps of about 3-6% and the texture is scaled to the exact size, so a
// size animation does not open a font and render a texture every frame. Fonts and
// textures are kept least-recently-used first within bounds. A missing font file is
// logged once; its text then draws nothing.

#include "backends/sdl/SdlHandles.h"
#include "base/Math.h"
#include "engine/Text.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace corvella {

struct FontSet {
    std::string Regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string Bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    std::string Fallback = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"; // optional
    // Optional; the face of a collection that draws Simplified Chinese (Noto's SC).
    std::string FallbackBold = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";
    long FallbackBoldFace = 2;
    // The fallback files may still be on their way (the browser loads them after the first
    // frame): a missing one is then only an info line, until SdlTextCache::FontsArrived.
    bool FallbacksLater = false;
};

class SdlTextCache {
public:
    static constexpr int SmallFontPixels = 24;
    static constexpr int MaxFontPixels = 1024;
    static constexpr int MaxRasterPixels = 4096; // a text's texture, a side; a longer one is made smaller
    static constexpr size_t DefaultBudgetBytes = size_t{64} << 20;
    static constexpr size_t MaxOpenFonts = 48;
    static constexpr size_t MaxMeasured = 4096; // sizes kept; all are forgotten past it
    // A font file up to this size is read once and every size opened from memory; a larger
    // one (a full CJK collection on a desktop) is read from its file.
    static constexpr uintmax_t MaxHeldFontBytes = uintmax_t{8} << 20;

    // A rendered text: white on transparent, RenderedPixels its font size.
    struct Rendered {
        SDL_Texture* Texture = nullptr;
        int Width = 0;
        int Height = 0;
        int RenderedPixels = 0;
    };

    SdlTextCache(SDL_Renderer* renderer, FontSet fonts = {}, size_t budgetBytes = DefaultBudgetBytes);
    SdlTextCache(const SdlTextCache&) = delete;
    SdlTextCache& operator=(const SdlTextCache&) = delete;

    // The text rendered at about pixelSize (see RenderedPixels); no texture for empty text
    // or when no font can draw it. align matters only for text of several lines.
    Rendered Get(const std::string& text, float pixelSize, bool bold, TextAlign align);
    // The text's size in pixels at pixelSize, without making a texture ({0,0} when empty
    // or no font).
    Vec2 MeasureText(std::string_view text, float pixelSize, bool bold);

    // The made texture of the text nearest to this size (same weight and alignment), or an
    // empty answer; never makes one.
    Rendered Existing(const std::string& text, float pixelSize, bool bold, TextAlign align);

    // The size of the texture Get makes (Width, Height, RenderedPixels), with no texture made
    // where the font alone tells it: a text of one line, to a raster no larger than
    // MaxRasterPixels a side. Fitting a text to its box needs only its size, and it is drawn
    // at another size when it does not fit. Texture is null when only measured; none when
    // Get gives no texture (no font, nothing to draw).
    std::optional<Rendered> SizeOf(const std::string& text, float pixelSize, bool bold, TextAlign align);
    // Never measures or makes: the size measured before at this size, else as Existing.
    std::optional<Rendered> KnownSizeOf(const std::string& text, float pixelSize, bool bold, TextAlign align);

    void Reset(SDL_Renderer* newRenderer);
    // The fallback fonts' files have arrived: fonts that could not be opened are tried again,
    // and when one had failed, every text is made again (some drew without its characters).
    void FontsArrived();
    void BeginFrame() { ++frame; }
    size_t EntryCount() const;
    const FontSet& Fonts() const { return fonts; }
    // Text textures made since this cache began, and the performance-counter ticks spent
    // making them (opening fonts, rendering, uploading).
    uint64_t TexturesMade() const { return texturesMade; }
    uint64_t MakingTicks() const { return makingTicks; }

    // The font size a request of pixelSize is rendered at.
    static int RenderedSize(float pixelSize);

private:
    // SyntheticBold: the fallback made bold by SDL_ttf, when FallbackBold cannot be opened.
    enum class Face : uint8_t { Regular, Bold, Fallback, FallbackBold, SyntheticBold };
    struct Variant {
        int Pixels = 0;
        bool Bold = false;
        TextAlign Align = TextAlign::Center;
        TextureHandle Texture;
        Rendered Info;
        size_t Bytes = 0;
        uint64_t LastUsed = 0;
    };
    struct Measured {
        int Pixels = 0;
        bool Bold = false;
        int Width = 0;
        int Height = 0;
    };
    struct OpenFont {
        FontHandle Font;
        uint64_t LastUsed = 0;
    };

    TTF_Font* FontFor(std::string_view text, int pixels, bool bold);
    TTF_Font* Open(Face face, int pixels);
    TTF_Font* OpenFontFile(const std::string& path, int pixels, long index);
    const std::string* HeldFontBytes(const std::string& path);
    TTF_Font* OpenBoldFallback(int pixels);
    const std::string& PathOf(Face face) const;
    const Measured* FindMeasured(const std::string& text, int pixels, bool bold) const;
    void EvictOverBudget();

    SDL_Renderer* renderer;
    FontSet fonts;
    size_t budgetBytes;
    size_t bytesUsed = 0;
    uint64_t frame = 1;
    uint64_t texturesMade = 0;
    uint64_t makingTicks = 0;
    std::unordered_map<std::string, std::vector<Variant>> texts;
    std::unordered_map<std::string, std::vector<Measured>> measured; // one-line texts, by text
    size_t measuredCount = 0;
    // Before openFonts: a font opened from memory reads these bytes until it is closed.
    std::unordered_map<std::string, std::unique_ptr<const std::string>> heldFonts; // by path
    std::unordered_map<int, OpenFont> openFonts;                                   // key: face * 4096 + pixels
    std::vector<std::string> unusableFonts;                                        // paths reported once
};

} // namespace corvella
