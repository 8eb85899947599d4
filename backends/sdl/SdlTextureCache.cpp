#include "backends/sdl/SdlTextureCache.h"

#include <optional>

#include "base/Log.h"
#include "engine/ResourceLoader.h"

#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace corvella {

namespace {

bool EndsWithSvg(const std::string& file) {
    if (file.size() < 4) return false;
    std::string tail = file.substr(file.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return tail == ".svg";
}

// The longer raster side that draws a picture of this shape at drawPixels with no
// scaling up along either axis; 0 for a shape without area.
float WantedPixels(Vec2 shape, Vec2 drawPixels) {
    float longer = std::max(shape.x, shape.y);
    if (longer <= 0 || shape.x <= 0 || shape.y <= 0) return 0;
    float scale = std::max(std::abs(drawPixels.x) / shape.x, std::abs(drawPixels.y) / shape.y);
    return longer * scale;
}

// The wanted side rounded up to a bucket, capped. The cap comes before the conversion: a
// runaway size (a scale gone to infinity) has no int, and NaN gets the smallest bucket.
int BucketFor(float wanted) {
    if (!(wanted > 0)) return SdlTextureCache::BucketPixels;
    const float capped = std::min(wanted, static_cast<float>(SdlTextureCache::MaxRasterPixels));
    int bucket = static_cast<int>(std::ceil(capped / SdlTextureCache::BucketPixels)) * SdlTextureCache::BucketPixels;
    return std::clamp(bucket, SdlTextureCache::BucketPixels, SdlTextureCache::MaxRasterPixels);
}

int BucketFor(Vec2 shape, Vec2 drawPixels) { return BucketFor(WantedPixels(shape, drawPixels)); }

SurfaceHandle RasteriseSvg(const std::string& file, int width, int height) {
    SDL_RWops* source = SDL_RWFromFile(file.c_str(), "rb");
    if (!source) return nullptr;
    SurfaceHandle surface(IMG_LoadSizedSVG_RW(source, width, height));
    SDL_RWclose(source);
    return surface;
}

} // namespace

SdlTextureCache::SdlTextureCache(SDL_Renderer* target, const ResourceLoader* assets, size_t budget)
    : renderer(target), resources(assets), budgetBytes(budget) {}

Vec2 SdlTextureCache::RasterSize(Vec2 shape, Vec2 drawPixels) {
    float bucket = static_cast<float>(BucketFor(shape, drawPixels));
    if (shape.x >= shape.y) return {bucket, std::ceil(shape.y * bucket / shape.x)};
    return {std::ceil(shape.x * bucket / shape.y), bucket};
}

SdlTextureCache::Entry& SdlTextureCache::Lookup(const std::string& sprite) {
    auto found = entries.find(sprite);
    if (found != entries.end()) return found->second;

    Entry& entry = entries[sprite];
    entry.File = resources ? resources->SpriteFile(sprite) : std::string();
    if (entry.File.empty()) {
        // The resource loader reports its missing files itself.
        if (!resources) Log::Warning("missing sprite: " + sprite + " (no resources)");
        entry.Broken = true;
        return entry;
    }
    entry.Svg = EndsWithSvg(entry.File);
    if (!entry.Svg) {
        // A PNG has one raster at its own size; loading it also gives the native size.
        AddRaster(entry, sprite, 0);
        return entry;
    }
    // The proportions from the file's own width and height when it declares them (reading
    // the root element costs far less than a raster, and start-up rasterises every face);
    // otherwise as the rasteriser reads the file, from a small raster.
    if (std::optional<Vec2> declared = resources->SpriteNativeSize(sprite);
        declared && declared->x > 0 && declared->y > 0) {
        entry.Shape = *declared;
        return entry;
    }
    SurfaceHandle probe;
    {
        TickSpan timed(makingTicks);
        probe = RasteriseSvg(entry.File, ShapeProbePixels, ShapeProbePixels);
    }
    if (!probe) {
        // The loader has already reported that this file has no readable size; once is enough.
        entry.Broken = true;
        return entry;
    }
    entry.Shape = {static_cast<float>(probe->w), static_cast<float>(probe->h)};
    return entry;
}

const Vec2* SdlTextureCache::Shape(const std::string& sprite) {
    Entry& entry = Lookup(sprite);
    return entry.Broken ? nullptr : &entry.Shape;
}

SDL_Texture* SdlTextureCache::Texture(const std::string& sprite, Vec2 drawPixels) {
    Entry& entry = Lookup(sprite);
    if (entry.Broken) return nullptr;
    const float wanted = entry.Svg ? WantedPixels(entry.Shape, drawPixels) : 0;
    const int bucket = entry.Svg ? BucketFor(wanted) : 0;
    // The raster of this bucket, else that of a neighbouring bucket (the larger if both
    // exist) when it is scaled up by at most MaxUpscale.
    Raster* best = nullptr;
    for (Raster& raster : entry.Rasters) {
        if (raster.Bucket == bucket) {
            best = &raster;
            break;
        }
        bool neighbour = std::abs(raster.Bucket - bucket) == BucketPixels;
        bool sharpEnough = static_cast<float>(raster.Bucket) >= wanted * (1 - MaxUpscale);
        if (neighbour && sharpEnough && (!best || raster.Bucket > best->Bucket)) best = &raster;
    }
    if (best) {
        best->LastUsed = frame;
        return best->Texture.get();
    }
    return AddRaster(entry, sprite, bucket);
}

SurfaceHandle SdlTextureCache::LoadSurface(const Entry& entry, int bucket) const {
    if (!entry.Svg) return SurfaceHandle(IMG_Load(entry.File.c_str()));
    bool wide = entry.Shape.x >= entry.Shape.y;
    return RasteriseSvg(entry.File, wide ? bucket : 0, wide ? 0 : bucket);
}

SDL_Texture* SdlTextureCache::AddRaster(Entry& entry, const std::string& sprite, int bucket) {
    TickSpan timed(makingTicks);
    ++rastersMade;
    SurfaceHandle surface = LoadSurface(entry, bucket);
    if (!surface) {
        Log::Error("sprite " + sprite + ": cannot load " + entry.File + ": " + SdlError());
        entry.Broken = true;
        entry.Rasters.clear();
        return nullptr;
    }
    TextureHandle texture(SDL_CreateTextureFromSurface(renderer, surface.get()));
    if (!texture) {
        // Not marked broken: a texture can fail for a passing reason (memory, a lost device).
        if (!entry.TextureFailureReported) Log::Error("sprite " + sprite + ": cannot make a texture: " + SdlError());
        entry.TextureFailureReported = true;
        return nullptr;
    }
    if (SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND) != 0 ||
        SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear) != 0) {
        Log::Warning("sprite " + sprite + ": texture blend or scale mode: " + SdlError());
    }

    Vec2 got = {static_cast<float>(surface->w), static_cast<float>(surface->h)};
    if (!entry.Svg) {
        entry.Shape = got;
    } else {
        // Proportions from the largest raster so far: whole-pixel rounding matters least there.
        float longer = std::max(entry.Shape.x, entry.Shape.y);
        float gotLonger = std::max(got.x, got.y);
        if (gotLonger > longer) entry.Shape = got;
    }

    Raster raster;
    raster.Bucket = bucket;
    raster.Texture = std::move(texture);
    raster.Bytes = static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h) * 4;
    raster.LastUsed = frame;
    bytesUsed += raster.Bytes;
    SDL_Texture* made = raster.Texture.get();
    entry.Rasters.push_back(std::move(raster));
    EvictOverBudget();
    return made;
}

void SdlTextureCache::EvictOverBudget() {
    while (bytesUsed > budgetBytes) {
        Entry* oldestEntry = nullptr;
        size_t oldestIndex = 0;
        uint64_t oldestUse = frame; // anything used this frame stays
        for (auto& [name, entry] : entries) {
            for (size_t i = 0; i < entry.Rasters.size(); ++i) {
                if (entry.Rasters[i].LastUsed < oldestUse) {
                    oldestUse = entry.Rasters[i].LastUsed;
                    oldestEntry = &entry;
                    oldestIndex = i;
                }
            }
        }
        if (!oldestEntry) return;
        bytesUsed -= oldestEntry->Rasters[oldestIndex].Bytes;
        oldestEntry->Rasters.erase(oldestEntry->Rasters.begin() + static_cast<std::ptrdiff_t>(oldestIndex));
    }
}

size_t SdlTextureCache::EntryCount() const {
    size_t count = 0;
    for (const auto& [name, entry] : entries) count += entry.Rasters.size();
    return count;
}

void SdlTextureCache::Reset(SDL_Renderer* newRenderer) {
    // Files and broken marks stay valid; only the textures belonged to the old renderer.
    for (auto& [name, entry] : entries) entry.Rasters.clear();
    bytesUsed = 0;
    renderer = newRenderer;
}

} // namespace corvella
