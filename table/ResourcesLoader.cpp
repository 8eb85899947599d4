#include "table/ResourcesLoader.h"

#include "engine/ResourceLoader.h"

namespace corvella {

namespace {

struct AtlasFolder {
    const char* Key;
    const char* Folder;
};
constexpr AtlasFolder atlasFolders[] = {
    {"GamePlay", "GamePlay"},
    {"DailyChallenge", "Daily"},
    {"Setting", "Setting"},
};

} // namespace

void ResourcesLoader::Load(const ResourceLoader& loader) {
    textures.clear();
    for (const AtlasFolder& atlas : atlasFolders) {
        Atlas sprites;
        for (std::string& sprite : loader.SpritesUnder(atlas.Folder)) {
            // "GamePlay/bg_4" is keyed by "bg_4".
            std::string name = sprite.substr(sprite.find('/') + 1);
            sprites.emplace(std::move(name), std::move(sprite));
        }
        textures.emplace_back(atlas.Key, std::move(sprites));
    }
    loadedRoot = loader.Root();
    loaded = true;
}

const std::vector<std::pair<std::string, ResourcesLoader::Atlas>>& ResourcesLoader::Textures(
    const ResourceLoader& loader) {
    if (!loaded || loadedRoot != loader.Root()) Load(loader);
    return textures;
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
    for (const auto& atlas : atlases) {
        if (auto it = atlas.second.find(key); it != atlas.second.end()) return it->second;
    }
    return {};
}

void ResourcesLoader::Reset() {
    textures.clear();
    loadedRoot.clear();
    loaded = false;
}

} // namespace corvella
