#pragma once
// Everything looked up by name lives in one assets folder:
//   Sprites/<Atlas>/<name>.svg|png   sprites, by "Atlas/name"
//   Sound/<name>.wav|ogg             audio clips, by "Sound/name"
//   UI/<Template>.json               UI templates, by template name
//   anything else                    text resources, by path ("SaveData/Draw1/13", "BillingMode")
// A missing or unreadable asset is an empty result and a log line, never a crash.

#include "base/Math.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace corvella {

class Node;

class ResourceLoader {
public:
    explicit ResourceLoader(std::string assetsRoot);
    const std::string& Root() const { return root; }

    // File of a sprite ("GamePlay/btn_hint"), preferring SVG; empty when there is none.
    std::string SpriteFile(std::string_view sprite) const;
    bool HasSprite(std::string_view sprite) const { return !SpriteFile(sprite).empty(); }
    // Sprite names ("GamePlay/bg_4", …) under a folder of Sprites/, sorted; empty when none.
    std::vector<std::string> SpritesUnder(std::string_view path) const;
    // The picture's own size in pixels (PNG header, or an SVG's width and height).
    std::optional<Vec2> SpriteNativeSize(std::string_view sprite) const;

    // A text resource by path; tries the name as given, then with ".txt" and ".json".
    std::optional<std::string> LoadText(std::string_view name) const;

    // File of an audio clip ("Sound/put"); empty when there is none.
    std::string AudioClipFile(std::string_view clip) const;

    // Builds the template's node tree under parent and returns its root, or null (logged)
    // when the template is missing or malformed.
    Node* Instantiate(std::string_view templateName, Node& parent) const;
    // Same, from template text already in memory (name used in messages).
    static Node* InstantiateFromText(std::string_view json, std::string_view name, Node& parent);

private:
    std::string FindWithExtensions(std::string_view base, std::initializer_list<const char*> extensions) const;

    std::string root;
    mutable std::unordered_map<std::string, std::string> spriteFiles; // sprite → file ("" = missing)
};

} // namespace corvella
