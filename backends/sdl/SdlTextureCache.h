#pragma once
// Sprite textures for one renderer. A PNG is loaded once at its own size. An SVG is
// rasterised at the size it is drawn at, rounded up to a bucket of BucketPixels along its
// longer side so that slightly different sizes share one texture, and capped at
// MaxRasterPixels. A raster that exists already serves a size a bucket smaller, or a size
// it is scaled up to by no more than MaxUpscale, so a landing pulse or a pressed card (5 %
// larger while held) does not rasterise the picture again. Textures are kept
// least-recently-used first within a budget of pixel bytes. A missing or unreadable sprite
// is logged once (a missing file by the resource loader) and then draws nothing.
// A memory sprite of the resource loader (PNG or JPEG bytes) is loaded at its own size from
// its bytes; once they are removed or replaced, its entry goes (at its next lookup, or at
// the next frame's start), so no texture outlives its picture.
// Steady state (every texture already made) allocates nothing per lookup.

#include "backends/sdl/SdlHandles.h"
#include "base/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace corvella {

class ResourceLoader;
class SdlSvgBands;

class SdlTextureCache {
public:
    static constexpr int BucketPixels = 8;
    static constexpr int MaxRasterPixels = 4096;
    static constexpr int ShapeProbePixels = 256;
    static constexpr float MaxUpscale = 0.06f;
    static constexpr size_t DefaultBudgetBytes = size_t{256} << 20;

    // Rasters of at least this many pixels are made a band of rows per MakeInSteps call.
    static constexpr int BandedRasterPixels = 160 * 1024;

    SdlTextureCache(SDL_Renderer* renderer, const ResourceLoader* resources, size_t budgetBytes = DefaultBudgetBytes);
    ~SdlTextureCache();
    SdlTextureCache(const SdlTextureCache&) = delete;
    SdlTextureCache& operator=(const SdlTextureCache&) = delete;

    // The picture's proportions as a size: a PNG's own size, an SVG's size at a longer side
    // of ShapeProbePixels or more. Null when the sprite is missing or unreadable.
    const Vec2* Shape(const std::string& sprite);
    // A texture to draw the sprite at this size on screen (pixels, positive); null when
    // missing. The texture's own size may differ from the drawn size.
    SDL_Texture* Texture(const std::string& sprite, Vec2 drawPixels);

    // Makes the texture Texture would give for this size, a step at a time: a large SVG one
    // band of rows per call, anything else at once. True once it exists (or cannot be
    // made); Texture then finds it. A Texture call for it meanwhile makes it whole.
    bool MakeInSteps(const std::string& sprite, Vec2 drawPixels);

    // The made texture nearest to this size, or null; never makes one.
    SDL_Texture* Existing(const std::string& sprite, Vec2 drawPixels);

    // Forgets every texture (a new renderer, or the device lost them).
    void Reset(SDL_Renderer* newRenderer);
    // Forgets the sprite files that could not be loaded, so the next draw tries them again
    // (they may have arrived since); the made textures stay.
    void ForgetMissing();
    // Marks the start of a frame: textures used in the current frame are never evicted.
    // Drops the entries of memory sprites that were removed or replaced.
    void BeginFrame();

    size_t EntryCount() const;
    size_t BytesUsed() const { return bytesUsed; }
    // Rasters made since this cache began, and the performance-counter ticks spent making
    // them (loading, rasterising, uploading): a frame's share is the difference.
    uint64_t RastersMade() const { return rastersMade; }
    uint64_t MakingTicks() const { return makingTicks; }

    // The raster size an SVG of this shape gets when drawn at drawPixels.
    static Vec2 RasterSize(Vec2 shape, Vec2 drawPixels);

private:
    struct Raster {
        int Bucket = 0; // longer side in pixels; 0 for a picture loaded at its own size
        TextureHandle Texture;
        size_t Bytes = 0;
        uint64_t LastUsed = 0;
    };
    struct Entry {
        std::string File;
        std::weak_ptr<const std::string> Memory; // the bytes of a memory sprite (File is empty)
        bool InMemory = false;
        bool Svg = false;
        bool Broken = false; // missing or unreadable: reported once, never retried
        bool TextureFailureReported = false;
        Vec2 Shape;
        std::vector<Raster> Rasters;
        std::unique_ptr<SdlSvgBands> Bands; // a raster being made in steps...
        int BandsBucket = 0;                // ...for this bucket
    };

    Entry& Lookup(const std::string& sprite);
    bool IsStale(const Entry& entry, const std::string& sprite) const;
    void Drop(std::unordered_map<std::string, Entry>::iterator entry);
    Raster* Usable(Entry& entry, float wanted, int bucket);
    SurfaceHandle LoadSurface(const Entry& entry, int bucket) const;
    SDL_Texture* AddRaster(Entry& entry, const std::string& sprite, int bucket);
    SDL_Texture* AddSurface(Entry& entry, const std::string& sprite, int bucket, SurfaceHandle surface);
    void EvictOverBudget();

    SDL_Renderer* renderer;
    const ResourceLoader* resources;
    size_t budgetBytes;
    size_t bytesUsed = 0;
    uint64_t frame = 1;
    uint64_t rastersMade = 0;
    uint64_t makingTicks = 0;
    std::unordered_map<std::string, Entry> entries;
    std::vector<std::string> memoryEntries; // names of the entries drawn from memory
};

} // namespace corvella
