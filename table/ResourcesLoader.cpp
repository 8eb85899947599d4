/*
 * Turns an atlas key and a sprite name into a sprite path through a listing held by the current
 * run context. SpriteGet goes through Textures, which calls Load when nothing is listed yet or the
 * loader's root has changed, so lookups need no set-up call.
 */
#include "table/ResourcesLoader.h"

#include "engine/ResourceLoader.h"
#include "engine/RunContext.h"

namespace corvella {

namespace {

struct AtlasFolder {
    const char* Key;
    const char* Folder;
};
constexpr AtlasFolder atlasFolders[] = {
    {"GamePlay", "GamePlay"},
    {"DailyChallenge", "DailyChallenge"},
    {"Setting", "Setting"},
};

// The listing, kept for the run (a part of its context).
struct Listing {
    std::vector<std::pair<std::string, ResourcesLoader::Atlas>> Textures;
    std::string LoadedRoot;
    bool Loaded = false;
};

Listing& Kept() { return RunContext::Current().Get<Listing>(); }

} // namespace

void ResourcesLoader::Load(const ResourceLoader& loader) {
    Listing& listing = Kept();
    listing.Textures.clear();
    for (const AtlasFolder& atlas : atlasFolders) {
        Atlas sprites;
        // A path without a slash keeps its whole name, since npos + 1 wraps to 0.
        for (std::string& sprite : loader.SpritesUnder(atlas.Folder)) {
            // "GamePlay/bg_4" is keyed by "bg_4".
            std::string name = sprite.substr(sprite.find('/') + 1);
            // The name is already a separate string, so the path can be moved. If a name repeats
            // within an atlas, emplace keeps the first.
            sprites.emplace(std::move(name), std::move(sprite));
        }
        listing.Textures.emplace_back(atlas.Key, std::move(sprites));
    }
    listing.LoadedRoot = loader.Root();
    listing.Loaded = true;
}

const std::vector<std::pair<std::string, ResourcesLoader::Atlas>>& ResourcesLoader::Textures(
    const ResourceLoader& loader) {
    const Listing& listing = Kept();
    // Load refills the same Listing, so the reference taken above then shows the new atlases.
    if (!listing.Loaded || listing.LoadedRoot != loader.Root()) Load(loader);
    return listing.Textures;
}

std::string ResourcesLoader::SpriteGet(const ResourceLoader& loader, std::string_view directoryName,
                                       std::string_view name) {
    if (directoryName.empty() || name.empty()) return {};
    const auto& atlases = Textures(loader);
    const std::string key(name);
    for (const auto& [atlasKey, sprites] : atlases) {
        if (atlasKey != directoryName) continue;
        if (auto it = sprites.find(key); it != sprites.end()) return it->second;
    }
    // The fallback searches in registration order, so a name held by several atlases resolves to
    // the earliest.
    for (const auto& atlas : atlases) {
        if (auto it = atlas.second.find(key); it != atlas.second.end()) return it->second;
    }
    return {};
}

// Atlas references taken from Textures earlier must not be used after this.
void ResourcesLoader::Reset() { Kept() = Listing{}; }

} // namespace corvella
