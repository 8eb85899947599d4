#include "backends/sdl/SdlTextureCache.h"

#include <optional>

#include "backends/sdl/SdlSvgBands.h"
#include "base/Log.h"
#include "engine/ResourceLoader.h"

#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <memory>
#include <new>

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

SurfaceHandle LoadFromMemory(const std::string& bytes) {
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        SDL_SetError("%zu bytes are too many for one picture", bytes.size());
        return nullptr;
    }
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!source) return nullptr;
    return SurfaceHandle(IMG_Load_RW(source, 1));
}

bool RendererTakes(const SDL_RendererInfo& info, Uint32 format) {
    return std::find(info.texture_formats, info.texture_formats + info.num_texture_formats, format) !=
           info.texture_formats + info.num_texture_formats;
}

SDL_Texture* StaticTexture(SDL_Renderer* renderer, Uint32 format, int width, int height, const void* pixels,
                           int pitch) {
    SDL_Texture* texture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, width, height);
    if (texture && SDL_UpdateTexture(texture, nullptr, pixels, pitch) != 0) {
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    return texture;
}

// An RGB picture's pixels as opaque RGBA, in one plain pass (every byte is written, so the
// buffer is not zeroed first); null when there is no memory for them.
std::unique_ptr<Uint32[]> WidenedToRgba(const SDL_Surface& surface) {
    const size_t width = static_cast<size_t>(surface.w);
    std::unique_ptr<Uint32[]> wide(new (std::nothrow) Uint32[width * static_cast<size_t>(surface.h)]);
    if (!wide) return nullptr;
    Uint8* to = reinterpret_cast<Uint8*>(wide.get());
    for (int y = 0; y < surface.h; ++y) {
        const Uint8* from = static_cast<const Uint8*>(surface.pixels) + static_cast<ptrdiff_t>(y) * surface.pitch;
        for (size_t x = 0; x < width; ++x, from += 3, to += 4) {
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
            to[3] = 0xFF;
        }
    }
    return wide;
}

// A texture made without SDL's general conversion where it can be: pictures are read as
// RGBA, which the renderer takes as it is, or as RGB (an opaque PNG), which a plain loop
// widens; SDL would convert either to the renderer's first format (ARGB) pixel by pixel,
// which for a full-screen felt cost more than reading the PNG.
SDL_Texture* TextureFromSurface(SDL_Renderer* renderer, SDL_Surface* surface) {
    SDL_RendererInfo info;
    const Uint32 format = surface->format->format;
    const bool plain = !surface->format->palette && !SDL_MUSTLOCK(surface) && !SDL_HasColorKey(surface);
    if (plain && SDL_GetRendererInfo(renderer, &info) == 0) {
        if (RendererTakes(info, format)) {
            if (SDL_Texture* texture =
                    StaticTexture(renderer, format, surface->w, surface->h, surface->pixels, surface->pitch)) {
                return texture;
            }
        } else if (format == SDL_PIXELFORMAT_RGB24 && RendererTakes(info, SDL_PIXELFORMAT_RGBA32)) {
            std::unique_ptr<Uint32[]> wide = WidenedToRgba(*surface);
            SDL_Texture* texture = wide ? StaticTexture(renderer, SDL_PIXELFORMAT_RGBA32, surface->w, surface->h,
                                                        wide.get(), surface->w * 4)
                                        : nullptr;
            if (texture) return texture;
        }
    }
    return SDL_CreateTextureFromSurface(renderer, surface);
}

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

SdlTextureCache::~SdlTextureCache() = default;

Vec2 SdlTextureCache::RasterSize(Vec2 shape, Vec2 drawPixels) {
    float bucket = static_cast<float>(BucketFor(shape, drawPixels));
    if (shape.x >= shape.y) return {bucket, std::ceil(shape.y * bucket / shape.x)};
    return {std::ceil(shape.x * bucket / shape.y), bucket};
}

// A memory sprite's entry is stale once its bytes are gone or replaced; a missing sprite's
// once the name has been given bytes in memory.
bool SdlTextureCache::IsStale(const Entry& entry, const std::string& sprite) const {
    if (entry.InMemory) {
        if (entry.Memory.expired()) return true;
        return !resources || resources->MemorySprite(sprite) != entry.Memory.lock();
    }
    return entry.Broken && resources && resources->MemorySprite(sprite);
}

void SdlTextureCache::Drop(std::unordered_map<std::string, Entry>::iterator entry) {
    for (const Raster& raster : entry->second.Rasters) bytesUsed -= raster.Bytes;
    entries.erase(entry);
}

void SdlTextureCache::BeginFrame() {
    ++frame;
    // A few names at most (the pictures of the ads on show), so the sweep is cheap.
    std::erase_if(memoryEntries, [this](const std::string& sprite) {
        auto found = entries.find(sprite);
        if (found == entries.end() || !found->second.InMemory) return true;
        if (!IsStale(found->second, sprite)) return false;
        Drop(found);
        return true;
    });
}

SdlTextureCache::Entry& SdlTextureCache::Lookup(const std::string& sprite) {
    auto found = entries.find(sprite);
    if (found != entries.end()) {
        // A memory entry is checked only by its weak reference here; BeginFrame catches a
        // replacement under the same name.
        const Entry& known = found->second;
        const bool stale = known.InMemory ? known.Memory.expired() : IsStale(known, sprite);
        if (!stale) return found->second;
        Drop(found);
    }

    Entry& entry = entries[sprite];
    if (std::shared_ptr<const std::string> bytes = resources ? resources->MemorySprite(sprite) : nullptr) {
        entry.InMemory = true;
        entry.Memory = bytes;
        if (std::find(memoryEntries.begin(), memoryEntries.end(), sprite) == memoryEntries.end()) {
            memoryEntries.push_back(sprite);
        }
        AddRaster(entry, sprite, 0);
        return entry;
    }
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

void SdlTextureCache::ForgetMissing() {
    std::erase_if(entries, [](const auto& entry) { return entry.second.Broken && !entry.second.InMemory; });
}

const Vec2* SdlTextureCache::Shape(const std::string& sprite) {
    Entry& entry = Lookup(sprite);
    return entry.Broken ? nullptr : &entry.Shape;
}

SdlTextureCache::Raster* SdlTextureCache::Usable(Entry& entry, float wanted, int bucket) {
    // The raster of this bucket, else the larger neighbouring bucket's, else the largest
    // smaller one that is scaled up by at most MaxUpscale.
    Raster* best = nullptr;
    for (Raster& raster : entry.Rasters) {
        if (raster.Bucket == bucket) return &raster;
        const bool largerNeighbour = raster.Bucket - bucket == BucketPixels;
        const bool sharpEnough =
            raster.Bucket < bucket && static_cast<float>(raster.Bucket) >= wanted * (1 - MaxUpscale);
        if ((largerNeighbour || sharpEnough) && (!best || raster.Bucket > best->Bucket)) best = &raster;
    }
    return best;
}

SDL_Texture* SdlTextureCache::Texture(const std::string& sprite, Vec2 drawPixels) {
    Entry& entry = Lookup(sprite);
    if (entry.Broken) return nullptr;
    const float wanted = entry.Svg ? WantedPixels(entry.Shape, drawPixels) : 0;
    const int bucket = entry.Svg ? BucketFor(wanted) : 0;
    if (Raster* best = Usable(entry, wanted, bucket)) {
        best->LastUsed = frame;
        return best->Texture.get();
    }
    return AddRaster(entry, sprite, bucket);
}

bool SdlTextureCache::MakeInSteps(const std::string& sprite, Vec2 drawPixels) {
    Entry& entry = Lookup(sprite);
    if (entry.Broken) return true;
    const float wanted = entry.Svg ? WantedPixels(entry.Shape, drawPixels) : 0;
    const int bucket = entry.Svg ? BucketFor(wanted) : 0;
    if (Usable(entry, wanted, bucket)) {
        entry.Bands.reset();
        return true;
    }
    const Vec2 size = entry.Svg ? RasterSize(entry.Shape, drawPixels) : Vec2{};
    // Only wide pictures go in bands: their bucket is their width, which the bands keep.
    const bool banded = entry.Svg && entry.Shape.x >= entry.Shape.y && size.x * size.y >= BandedRasterPixels;
    if (!banded) {
        AddRaster(entry, sprite, bucket);
        return true;
    }
    bool stepped = false;
    {
        TickSpan timed(makingTicks);
        if (!entry.Bands || entry.BandsBucket != bucket) {
            entry.Bands = SdlSvgBands::Start(entry.File, bucket);
            entry.BandsBucket = bucket;
        }
        stepped = entry.Bands && entry.Bands->Step();
    }
    if (!stepped) {
        // Not readable in bands: the whole raster, as a frame would make it.
        entry.Bands.reset();
        AddRaster(entry, sprite, bucket);
        return true;
    }
    if (!entry.Bands->Done()) return false;
    TickSpan timed(makingTicks);
    ++rastersMade;
    AddSurface(entry, sprite, bucket, entry.Bands->Take());
    entry.Bands.reset();
    return true;
}

SDL_Texture* SdlTextureCache::Existing(const std::string& sprite, Vec2 drawPixels) {
    Entry& entry = Lookup(sprite);
    if (entry.Broken || entry.Rasters.empty()) return nullptr;
    const int bucket = entry.Svg ? BucketFor(WantedPixels(entry.Shape, drawPixels)) : 0;
    Raster* nearest = &entry.Rasters.front();
    for (Raster& raster : entry.Rasters) {
        if (std::abs(raster.Bucket - bucket) < std::abs(nearest->Bucket - bucket)) nearest = &raster;
    }
    nearest->LastUsed = frame;
    return nearest->Texture.get();
}

SurfaceHandle SdlTextureCache::LoadSurface(const Entry& entry, int bucket) const {
    if (entry.InMemory) {
        std::shared_ptr<const std::string> bytes = entry.Memory.lock();
        if (!bytes) {
            SDL_SetError("the picture was released");
            return nullptr;
        }
        return LoadFromMemory(*bytes);
    }
    if (!entry.Svg) return SurfaceHandle(IMG_Load(entry.File.c_str()));
    bool wide = entry.Shape.x >= entry.Shape.y;
    return RasteriseSvg(entry.File, wide ? bucket : 0, wide ? 0 : bucket);
}

SDL_Texture* SdlTextureCache::AddRaster(Entry& entry, const std::string& sprite, int bucket) {
    TickSpan timed(makingTicks);
    ++rastersMade;
    SurfaceHandle surface = LoadSurface(entry, bucket);
    if (!surface) {
        const std::string source = entry.InMemory ? std::string("its picture in memory") : entry.File;
        Log::Error("sprite " + sprite + ": cannot load " + source + ": " + SdlError());
        entry.Broken = true;
        entry.Rasters.clear();
        return nullptr;
    }
    return AddSurface(entry, sprite, bucket, std::move(surface));
}

SDL_Texture* SdlTextureCache::AddSurface(Entry& entry, const std::string& sprite, int bucket, SurfaceHandle surface) {
    TextureHandle texture(TextureFromSurface(renderer, surface.get()));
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
