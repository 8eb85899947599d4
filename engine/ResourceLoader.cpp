/*
 * Turns resource names into files below one assets folder, or into images held in memory, and
 * reads image sizes, texts and UI templates from them. A look-up tries extensions in a fixed order
 * and takes the first regular file. Sprite look-ups, misses included, and parsed templates are
 * kept between calls, in caches that const methods change. ForgetMissing drops the remembered
 * misses, so files that arrived later can be found. A memory sprite goes before a file of the same
 * name, and a missing file comes back as an empty or null result.
 */
#include "engine/ResourceLoader.h"

#include "base/Log.h"
#include "engine/UiTemplate.h"

#include <pugixml.hpp>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <locale>
#include <sstream>

namespace corvella {

namespace fs = std::filesystem;

namespace {

// Names come from templates, saved records and scripts, so one must never reach outside
// the assets folder: no absolute paths and no ".." segments.
bool IsSafeName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
    // A system call taking a C string would stop at an embedded zero and open a different name
    // from the one checked.
    if (name.find('\0') != std::string_view::npos) return false;
    size_t start = 0;
    // Only a whole ".." segment is refused: "a/../b" fails while "a..b" passes. The loop runs up
    // to and including the size, so a segment after a trailing separator is simply empty.
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

bool CheckName(std::string_view name, std::string_view kind) {
    if (IsSafeName(name)) return true;
    Log::Warning("refused " + std::string(kind) + " name outside the assets folder: \"" + std::string(name) + "\"");
    return false;
}

std::optional<std::string> ReadFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // An empty file leaves the input stream good, so it reads as an empty text and not as a
    // failure.
    if (in.bad()) return std::nullopt;
    return std::move(bytes).str();
}

bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

uint32_t BigEndian(std::string_view bytes, size_t at, size_t count) {
    uint32_t value = 0;
    // The bytes 01 2C give 1 * 256 + 44 = 300. Without the cast a byte of 80 or above could be
    // negative and fill the upper bits. Callers make sure the range lies inside the bytes.
    for (size_t i = 0; i < count; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

std::optional<Vec2> PositiveSize(uint32_t width, uint32_t height) {
    if (width == 0 || height == 0) return std::nullopt;
    return Vec2{static_cast<float>(width), static_cast<float>(height)};
}

// A PNG starts with its signature and then the IHDR chunk: length, "IHDR", width, height.
constexpr size_t PngHeaderBytes = 24;

std::optional<Vec2> PngSize(std::string_view bytes) {
    static constexpr std::string_view signature("\x89PNG\r\n\x1A\n", 8);
    // The size test comes first, so the fixed offsets below stay in range.
    if (bytes.size() < PngHeaderBytes || !bytes.starts_with(signature)) return std::nullopt;
    if (bytes.substr(12, 4) != "IHDR") return std::nullopt;
    // Eight signature bytes and a four-byte length put the type at 12, the width at 16 and the
    // height at 20, which ends at byte 24.
    return PositiveSize(BigEndian(bytes, 16, 4), BigEndian(bytes, 20, 4));
}

std::optional<Vec2> PngFileSize(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::array<char, PngHeaderBytes> header{};
    // Only the header is read, however large the picture; a file shorter than that fails here.
    if (!in.read(header.data(), header.size())) return std::nullopt;
    return PngSize(std::string_view(header.data(), header.size()));
}

// A JPEG is a run of marked segments after its start marker; the first start-of-frame
// segment (any of C0–CF but the table markers C4, C8 and CC) holds the height and width.
std::optional<Vec2> JpegSize(std::string_view bytes) {
    if (bytes.size() < 4 || static_cast<unsigned char>(bytes[0]) != 0xFF ||
        static_cast<unsigned char>(bytes[1]) != 0xD8)
        return std::nullopt;
    size_t at = 2;
    while (at < bytes.size()) {
        if (static_cast<unsigned char>(bytes[at]) != 0xFF) return std::nullopt;
        while (at < bytes.size() && static_cast<unsigned char>(bytes[at]) == 0xFF) ++at; // fill bytes
        if (at >= bytes.size()) return std::nullopt;
        const unsigned marker = static_cast<unsigned char>(bytes[at++]);
        // These markers have no length field, so the next marker follows directly and reading a
        // length here would lose the place.
        const bool standalone = marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8);
        if (standalone) continue;
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt; // the image ended or its data began
        if (at + 2 > bytes.size()) return std::nullopt;
        const uint32_t length = BigEndian(bytes, at, 2);
        // The length counts its own two bytes, so a smaller one is malformed. This also guarantees
        // that each step moves forward.
        if (length < 2) return std::nullopt;
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 7 || at + 7 > bytes.size()) return std::nullopt;
            // After the length and one precision byte comes the height, then the width: 00 11 08
            // 01 2C 01 90 is 400 wide and 300 high.
            return PositiveSize(BigEndian(bytes, at + 5, 2), BigEndian(bytes, at + 3, 2));
        }
        // A length that runs past the end stops the loop, and no size is found.
        at += length;
    }
    return std::nullopt;
}

// Reads numbers with '.' as the decimal point whatever the process locale says.
std::istringstream NumberStream(std::string_view text) {
    std::istringstream stream{std::string(text)};
    stream.imbue(std::locale::classic());
    return stream;
}

// An SVG length in user units: a positive number, optionally followed by "px".
std::optional<float> SvgLength(std::string_view text) {
    std::istringstream stream = NumberStream(text);
    double value = 0;
    // A missing attribute reads as empty text and fails here.
    if (!(stream >> value) || !(value > 0)) return std::nullopt;
    std::string unit;
    stream >> unit;
    std::string rest;
    // "24px" and "24 px" pass, while "100%" or further words after the unit are refused, which
    // leaves the size to the view box.
    if ((!unit.empty() && unit != "px") || (stream >> rest)) return std::nullopt;
    return static_cast<float>(value);
}

// "minX minY width height", separated by spaces and/or commas.
std::optional<Vec2> SvgViewBoxSize(std::string text) {
    // "0,0,24,12" becomes four plain numbers and gives 24 by 12; the first two are read only to
    // get past them.
    std::replace(text.begin(), text.end(), ',', ' ');
    std::istringstream stream = NumberStream(text);
    double box[4] = {};
    for (double& value : box) {
        if (!(stream >> value)) return std::nullopt;
    }
    if (!(box[2] > 0) || !(box[3] > 0)) return std::nullopt;
    return Vec2{static_cast<float>(box[2]), static_cast<float>(box[3])};
}

std::optional<Vec2> SvgSize(const std::string& file) {
    pugi::xml_document document;
    if (!document.load_file(file.c_str())) return std::nullopt;
    pugi::xml_node svg = document.document_element();
    if (std::string_view(svg.name()) != "svg") return std::nullopt;
    std::optional<float> width = SvgLength(svg.attribute("width").value());
    std::optional<float> height = SvgLength(svg.attribute("height").value());
    if (width && height) return Vec2{*width, *height};
    std::optional<Vec2> box = SvgViewBoxSize(svg.attribute("viewBox").value());
    if (!box) return std::nullopt;
    // One given length keeps the view box's proportions.
    if (width) return Vec2{*width, *width * box->y / box->x};
    if (height) return Vec2{*height * box->x / box->y, *height};
    return box;
}

} // namespace

// Trailing slashes are dropped because paths are joined with one; a root of "/" alone is kept.
ResourceLoader::ResourceLoader(std::string assetsRoot) : root(std::move(assetsRoot)) {
    while (root.size() > 1 && root.back() == '/') root.pop_back();
}

std::string ResourceLoader::FindWithExtensions(std::string_view base,
                                               std::initializer_list<const char*> extensions) const {
    for (const char* extension : extensions) {
        std::string file = root + "/" + std::string(base) + extension;
        // The overload with an error code reports a failed check as false instead of throwing.
        std::error_code error;
        if (fs::is_regular_file(file, error)) return file;
    }
    return {};
}

bool ResourceLoader::OnItsWay(std::string_view base, std::initializer_list<const char*> extensions) const {
    // With no hook set, nothing counts as on its way; otherwise it is asked about each path the
    // look-up would try.
    if (!later) return false;
    for (const char* extension : extensions) {
        if (later(root + "/" + std::string(base) + extension)) return true;
    }
    return false;
}

std::string ResourceLoader::SpriteFile(std::string_view sprite) const {
    // Checked before the cache, so a memory sprite added after a file was found still takes over.
    // It has no file, hence the empty answer.
    if (memorySprites.contains(sprite)) return {};
    std::string key(sprite);
    // An empty cached path is a remembered miss or refused name, which saves the disk look-up and
    // keeps the log to one line until ForgetMissing.
    if (auto cached = spriteFiles.find(key); cached != spriteFiles.end()) return cached->second;
    std::string file;
    if (CheckName(sprite, "sprite")) {
        const std::string base = "Sprites/" + key;
        const auto extensions = {".svg", ".png"};
        file = FindWithExtensions(base, extensions);
        // A file still on its way is not logged as missing, but the miss is cached like the
        // others.
        if (file.empty() && !OnItsWay(base, extensions)) Log::Info("missing sprite: " + key);
    }
    spriteFiles.emplace(std::move(key), file);
    return file;
}

std::vector<std::string> ResourceLoader::SpritesUnder(std::string_view path) const {
    while (!path.empty() && path.back() == '/') path.remove_suffix(1);
    if (!path.empty() && !CheckName(path, "sprite folder")) return {};
    std::string folder = root + "/Sprites";
    if (!path.empty()) folder += "/" + std::string(path);

    std::vector<std::string> names;
    std::error_code error;
    // Only this folder is listed, not those below it. A missing folder gives an empty list, and an
    // error midway ends the walk with the names found so far.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        const fs::path& file = it->path();
        std::string extension = file.extension().string();
        if (extension != ".svg" && extension != ".png") continue;
        std::string stem = file.stem().string();
        // Names stay relative to the Sprites folder, so they can go straight back to SpriteFile:
        // "ace.png" in "Cards" becomes "Cards/ace".
        names.push_back(path.empty() ? stem : std::string(path) + "/" + stem);
    }
    // Removing duplicates below only compares neighbours, so the sort must come first. It also
    // makes the order independent of the directory's.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end()); // "x.svg" and "x.png" are one sprite
    return names;
}

bool ResourceLoader::HasSprite(std::string_view sprite) const {
    return memorySprites.contains(sprite) || !SpriteFile(sprite).empty();
}

void ResourceLoader::ForgetMissing() const {
    std::erase_if(spriteFiles, [](const auto& entry) { return entry.second.empty(); });
}

void ResourceLoader::AddMemorySprite(std::string name, std::string bytes) {
    if (name.empty()) {
        Log::Warning("refused a memory sprite without a name");
        return;
    }
    // A name in use gets a new string instead of a change to the old one, so whoever still holds
    // the old bytes can go on reading them.
    memorySprites.insert_or_assign(std::move(name), std::make_shared<const std::string>(std::move(bytes)));
}

void ResourceLoader::RemoveMemorySprite(std::string_view name) {
    if (auto found = memorySprites.find(name); found != memorySprites.end()) memorySprites.erase(found);
}

std::shared_ptr<const std::string> ResourceLoader::MemorySprite(std::string_view name) const {
    auto found = memorySprites.find(name);
    return found == memorySprites.end() ? nullptr : found->second;
}

std::optional<Vec2> ResourceLoader::SpriteNativeSize(std::string_view sprite) const {
    if (std::shared_ptr<const std::string> bytes = MemorySprite(sprite)) {
        // Memory sprites have no extension to go by, so the bytes themselves tell the format.
        std::optional<Vec2> size = PngSize(*bytes);
        if (!size) size = JpegSize(*bytes);
        if (!size) Log::Warning("sprite " + std::string(sprite) + ": no readable PNG or JPEG size in memory");
        return size;
    }
    std::string file = SpriteFile(sprite);
    if (file.empty()) return std::nullopt;
    // SpriteFile finds only .svg and .png files, so whatever is not a PNG is read as SVG.
    std::optional<Vec2> size = EndsWith(file, ".png") ? PngFileSize(file) : SvgSize(file);
    if (!size) Log::Warning("sprite " + std::string(sprite) + ": no readable size in " + file);
    return size;
}

std::optional<std::string> ResourceLoader::LoadText(std::string_view name) const {
    if (!CheckName(name, "text resource")) return std::nullopt;
    // The empty extension comes first, so a name that already carries its extension is taken as it
    // stands.
    std::string file = FindWithExtensions(name, {"", ".txt", ".json"});
    if (file.empty()) {
        Log::Info("missing text resource: " + std::string(name));
        return std::nullopt;
    }
    std::optional<std::string> text = ReadFile(file);
    if (!text) Log::Warning("unreadable text resource: " + file);
    return text;
}

std::string ResourceLoader::AudioClipFile(std::string_view clip) const {
    if (!CheckName(clip, "audio clip")) return {};
    // Nothing is cached here: each call looks on disk again, and logs again when the clip is
    // missing.
    std::string file = FindWithExtensions(clip, {".wav", ".ogg"});
    if (file.empty()) Log::Info("missing audio clip: " + std::string(clip));
    return file;
}

std::optional<ResourceLoader::FileStamp> ResourceLoader::StampOf(const std::string& file) {
    // One stat call: the look-up by extension and the read are what a kept template saves.
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    // Seconds and nanoseconds join into one count, so 1 s and 500 ns give 1,000,000,500. Size and
    // time together tell whether the file changed.
    return FileStamp{static_cast<int64_t>(info.st_size),
                     static_cast<int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

std::shared_ptr<const UiTemplateDocument> ResourceLoader::TemplateDocument(std::string_view templateName) const {
    const std::string name(templateName);
    if (auto kept = templates.find(name); kept != templates.end()) {
        // A file that has gone has no stamp, which equals no kept one, so it is looked up afresh.
        if (StampOf(kept->second.File) == kept->second.Stamp) return kept->second.Document;
        // Dropped before the reload, so a failed reload leaves no outdated document behind.
        // Holders of the old one keep it through their shared pointer.
        templates.erase(kept);
    }
    std::string file = FindWithExtensions("UI/" + name, {".json"});
    if (file.empty()) {
        Log::Error("missing UI template: " + name);
        return nullptr;
    }
    // Stamped before the read, so a write during the read shows as a change next time.
    std::optional<FileStamp> stamp = StampOf(file);
    std::optional<std::string> text = ReadFile(file);
    if (!text) {
        Log::Error("unreadable UI template " + name + ": " + file);
        return nullptr;
    }
    std::shared_ptr<const UiTemplateDocument> document = UiTemplate::Parse(*text, templateName);
    // A text that did not parse is not kept, so the next call reads the file again.
    if (document && stamp) templates.insert_or_assign(name, ParsedTemplate{std::move(file), *stamp, document});
    return document;
}

Node* ResourceLoader::Instantiate(std::string_view templateName, Node& parent) const {
    if (!CheckName(templateName, "UI template")) return nullptr;
    // This pointer keeps the document alive throughout the build, even if its cache entry is
    // replaced meanwhile.
    std::shared_ptr<const UiTemplateDocument> document = TemplateDocument(templateName);
    return document ? UiTemplate::Build(*document, templateName, parent) : nullptr;
}

Node* ResourceLoader::InstantiateFromText(std::string_view json, std::string_view name, Node& parent) {
    // The text is built directly, without touching the template cache or looking for a file.
    return UiTemplate::Build(json, name, parent);
}

} // namespace corvella
