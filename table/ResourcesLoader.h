#pragma once
// The game's sprite atlases over the platform's ResourceLoader. An atlas key names a
// folder of Sprites/; its sprites are keyed by their own names (names are unique within
// one atlas). The atlases are listed once, on first use, in registration order:
//   "GamePlay" → Sprites/GamePlay, "DailyChallenge" → Sprites/Daily, "Setting" → Sprites/Setting.
// A result is the sprite as an Image takes it ("GamePlay/bg_cardback_0"); empty is none.

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace corvella {

class ResourceLoader;

class ResourcesLoader {
public:
    // The UI template every card is made from.
    static constexpr const char* CardPokerObj = "CardElement";

    // The sprite called name in the atlas directoryName; if that atlas is not registered or
    // lacks it, the first atlas (in registration order) that holds the name; else empty.
    // Empty names give empty. The atlases are listed from loader on first use (and again
    // when a loader on another assets folder is given).
    static std::string SpriteGet(const ResourceLoader& loader, std::string_view directoryName, std::string_view name);

    // Atlas key → sprite name → sprite, as listed.
    using Atlas = std::unordered_map<std::string, std::string>;
    static const std::vector<std::pair<std::string, Atlas>>& Textures(const ResourceLoader& loader);

    // Forgets the listing, so the next use lists the folders again (tests, asset reloads).
    static void Reset();

private:
    static void Load(const ResourceLoader& loader);
};

} // namespace corvella
