#pragma once
// Everything looked up by name lives in one assets folder:
//   Sprites/<Atlas>/<name>.svg|png   sprites, by "Atlas/name"
//   Sound/<name>.wav|ogg             audio clips, by "Sound/name"
//   UI/<Template>.json               UI templates, by template name
//   anything else                    text resources, by path ("SaveData/Draw1/13", "BillingMode")
// Sprites may also be held in memory (downloaded pictures, "NativeAd/7_icon"): PNG or JPEG
// bytes under a sprite name, drawn like a file sprite until they are removed.
// A missing or unreadable asset is an empty result and a log line, never a crash.

#include "base/Math.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace corvella {

class Node;
class UiTemplateDocument;

class ResourceLoader {
public:
    explicit ResourceLoader(std::string assetsRoot);
    const std::string& Root() const { return root; }

    // File of a sprite ("GamePlay/btn_hint"), preferring SVG; empty when there is none
    // (and for a memory sprite, which has no file).
    std::string SpriteFile(std::string_view sprite) const;
    // A memory sprite or a sprite file.
    bool HasSprite(std::string_view sprite) const;
    // Forgets the sprite files found missing, so the next look-up searches again: files may
    // arrive during a run (the browser loads some after the first frame).
    void ForgetMissing() const;
    // Tells which files are still on their way (by path): a sprite whose file is one of them
    // is missing without a log line until it lands.
    using Arriving = std::function<bool(std::string_view file)>;
    void SetArriving(Arriving arriving) { later = std::move(arriving); }
    // Sprite names ("GamePlay/bg_4", …) under a folder of Sprites/, sorted; empty when none.
    // Files only: memory sprites are not listed.
    std::vector<std::string> SpritesUnder(std::string_view path) const;
    // The picture's own size in pixels (PNG or JPEG header, or an SVG's width and height).
    std::optional<Vec2> SpriteNativeSize(std::string_view sprite) const;

    // Holds the bytes as the sprite `name`, in place of any bytes held under it before; a
    // memory sprite is found before a file of the same name. An empty name is refused (logged).
    void AddMemorySprite(std::string name, std::string bytes);
    // Forgets the memory sprite; nothing happens when there is none.
    void RemoveMemorySprite(std::string_view name);
    // The bytes of a memory sprite, or null. A holder keeps them alive after a removal; a
    // weak reference expires with the removal (or with a replacement under the same name).
    std::shared_ptr<const std::string> MemorySprite(std::string_view name) const;
    size_t MemorySpriteCount() const { return memorySprites.size(); }

    // A text resource by path; tries the name as given, then with ".txt" and ".json".
    std::optional<std::string> LoadText(std::string_view name) const;

    // File of an audio clip ("Sound/put"); empty when there is none.
    std::string AudioClipFile(std::string_view clip) const;

    // Builds the template's node tree under parent and returns its root, or null (logged)
    // when the template is missing or malformed. A template is parsed once and kept (a card
    // is built 52 times a deal); a file changed or gone since is looked up and read again.
    Node* Instantiate(std::string_view templateName, Node& parent) const;
    // Same, from template text already in memory (name used in messages).
    static Node* InstantiateFromText(std::string_view json, std::string_view name, Node& parent);

private:
    std::string FindWithExtensions(std::string_view base, std::initializer_list<const char*> extensions) const;
    bool OnItsWay(std::string_view base, std::initializer_list<const char*> extensions) const;
    std::shared_ptr<const UiTemplateDocument> TemplateDocument(std::string_view templateName) const;

    // What tells one version of a file from another: its size and modification time.
    struct FileStamp {
        int64_t Bytes = -1;
        int64_t ModifiedNs = 0;
        bool operator==(const FileStamp&) const = default;
    };
    static std::optional<FileStamp> StampOf(const std::string& file);
    struct ParsedTemplate {
        std::string File;
        FileStamp Stamp;
        std::shared_ptr<const UiTemplateDocument> Document;
    };

    std::string root;
    Arriving later;
    mutable std::unordered_map<std::string, std::string> spriteFiles;  // sprite → file ("" = missing)
    mutable std::unordered_map<std::string, ParsedTemplate> templates; // by template name; only readable ones
    std::map<std::string, std::shared_ptr<const std::string>, std::less<>> memorySprites;
};

} // namespace corvella
