#include "engine/ResourceLoader.h"

#include "base/Log.h"
#include "engine/UiTemplate.h"

#include <pugixml.hpp>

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
    if (name.find('\0') != std::string_view::npos) return false;
    size_t start = 0;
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
    if (in.bad()) return std::nullopt;
    return std::move(bytes).str();
}

bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// A PNG starts with its signature and then the IHDR chunk: length, "IHDR", width, height.
std::optional<Vec2> PngSize(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::array<unsigned char, 24> header{};
    if (!in.read(reinterpret_cast<char*>(header.data()), header.size())) return std::nullopt;
    static constexpr unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!std::equal(std::begin(signature), std::end(signature), header.begin())) return std::nullopt;
    if (header[12] != 'I' || header[13] != 'H' || header[14] != 'D' || header[15] != 'R') return std::nullopt;
    auto bigEndian = [&](size_t at) {
        return (uint32_t{header[at]} << 24) | (uint32_t{header[at + 1]} << 16) | (uint32_t{header[at + 2]} << 8) |
               uint32_t{header[at + 3]};
    };
    uint32_t width = bigEndian(16);
    uint32_t height = bigEndian(20);
    if (width == 0 || height == 0) return std::nullopt;
    return Vec2{static_cast<float>(width), static_cast<float>(height)};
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
    if (!(stream >> value) || !(value > 0)) return std::nullopt;
    std::string unit;
    stream >> unit;
    std::string rest;
    if ((!unit.empty() && unit != "px") || (stream >> rest)) return std::nullopt;
    return static_cast<float>(value);
}

// "minX minY width height", separated by spaces and/or commas.
std::optional<Vec2> SvgViewBoxSize(std::string text) {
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

ResourceLoader::ResourceLoader(std::string assetsRoot) : root(std::move(assetsRoot)) {
    while (root.size() > 1 && root.back() == '/') root.pop_back();
}

std::string ResourceLoader::FindWithExtensions(std::string_view base,
                                               std::initializer_list<const char*> extensions) const {
    for (const char* extension : extensions) {
        std::string file = root + "/" + std::string(base) + extension;
        std::error_code error;
        if (fs::is_regular_file(file, error)) return file;
    }
    return {};
}

std::string ResourceLoader::SpriteFile(std::string_view sprite) const {
    std::string key(sprite);
    if (auto cached = spriteFiles.find(key); cached != spriteFiles.end()) return cached->second;
    std::string file;
    if (CheckName(sprite, "sprite")) {
        file = FindWithExtensions("Sprites/" + key, {".svg", ".png"});
        if (file.empty()) Log::Info("missing sprite: " + key);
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
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        const fs::path& file = it->path();
        std::string extension = file.extension().string();
        if (extension != ".svg" && extension != ".png") continue;
        std::string stem = file.stem().string();
        names.push_back(path.empty() ? stem : std::string(path) + "/" + stem);
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end()); // "x.svg" and "x.png" are one sprite
    return names;
}

std::optional<Vec2> ResourceLoader::SpriteNativeSize(std::string_view sprite) const {
    std::string file = SpriteFile(sprite);
    if (file.empty()) return std::nullopt;
    std::optional<Vec2> size = EndsWith(file, ".png") ? PngSize(file) : SvgSize(file);
    if (!size) Log::Warning("sprite " + std::string(sprite) + ": no readable size in " + file);
    return size;
}

std::optional<std::string> ResourceLoader::LoadText(std::string_view name) const {
    if (!CheckName(name, "text resource")) return std::nullopt;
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
    std::string file = FindWithExtensions(clip, {".wav", ".ogg"});
    if (file.empty()) Log::Info("missing audio clip: " + std::string(clip));
    return file;
}

Node* ResourceLoader::Instantiate(std::string_view templateName, Node& parent) const {
    if (!CheckName(templateName, "UI template")) return nullptr;
    std::string file = FindWithExtensions("UI/" + std::string(templateName), {".json"});
    if (file.empty()) {
        Log::Error("missing UI template: " + std::string(templateName));
        return nullptr;
    }
    std::optional<std::string> text = ReadFile(file);
    if (!text) {
        Log::Error("unreadable UI template " + std::string(templateName) + ": " + file);
        return nullptr;
    }
    return UiTemplate::Build(*text, templateName, parent);
}

Node* ResourceLoader::InstantiateFromText(std::string_view json, std::string_view name, Node& parent) {
    return UiTemplate::Build(json, name, parent);
}

} // namespace corvella
