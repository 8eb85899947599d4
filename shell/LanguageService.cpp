/*
 * Turns a group name and a key into text in the current language. Slot() keeps one service in the
 * run's context, beside the assets folder and a stale mark. UsePlatform() records where to read
 * from and Refresh() sets the mark; the reading itself waits for the next Instance(). That runs
 * Create(), where ReadConfiguration() fills Languages, a language is picked, and SetLanguage()
 * checks it and has ReloadFiles() fill the maps the lookups search. UsePlatform() must have given
 * an assets folder by then, or the maps stay empty.
 */
#include "shell/LanguageService.h"

#include "base/Log.h"
#include "engine/ResourceLoader.h"
#include "engine/RunContext.h"
#include "engine/System.h"
#include "shell/CurrentLanguage.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace corvella {

namespace {

namespace fs = std::filesystem;
// Member order matters: the configuration is read in document order.
using Json = nlohmann::ordered_json;

struct ServiceSlot {
    std::unique_ptr<LanguageService> Service;
    bool Stale = true;
    std::optional<std::string> AssetsRoot; // none: no assets to read
};

ServiceSlot& Slot() { return RunContext::Current().Get<ServiceSlot>(); }

const char* const ConfigurationName = "LocalizationConfig";

// A language name is one folder name under Localization/.
bool IsFolderName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

// The groups of a language: the text resources in its folder, by name, sorted.
std::vector<std::string> GroupsOf(const std::string& root, const std::string& language) {
    std::vector<std::string> groups;
    if (!IsFolderName(language)) return groups;
    std::error_code error;
    for (fs::directory_iterator it(fs::path(root) / "Localization" / language, error), end; !error && it != end;
         it.increment(error)) {
        // Kept apart from error, so an entry whose type cannot be read is skipped without ending
        // the loop.
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        const fs::path& file = it->path();
        std::string extension = file.extension().string();
        std::string stem = file.stem().string();
        if (stem.empty() || stem.front() == '.') continue;
        if (extension != ".json" && extension != ".txt") continue;
        groups.push_back(stem);
    }
    // Directory order is unspecified, so sorting is what fixes which group wins a duplicate key in
    // ReloadFiles(). It also brings equal names together for unique(): UI.json and UI.txt leave
    // one "UI".
    std::sort(groups.begin(), groups.end());
    groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
    return groups;
}

} // namespace

LanguageService& LanguageService::Instance() {
    ServiceSlot& slot = Slot();
    if (!slot.Service) slot.Service.reset(new LanguageService());
    if (slot.Stale) {
        slot.Stale = false;
        *slot.Service = LanguageService();
        slot.Service->Create();
    }
    return *slot.Service;
}

// Reads nothing itself: a caller holding a pointer to the service sees the old texts until someone
// calls Instance().
void LanguageService::Refresh() { Slot().Stale = true; }

void LanguageService::UsePlatform(const ResourceLoader* resources, const System* device) {
    std::optional<std::string> root;
    if (resources) root = resources->Root();
    std::string systemLanguage = device ? device->SystemLanguage : std::string();
    std::optional<std::string>& assetsRoot = Slot().AssetsRoot;
    // AttachAll() comes through here for each template, so unchanged values must return early;
    // otherwise every new dialog would have the files read again and drop a language chosen with
    // SetLanguage().
    if (root == assetsRoot && systemLanguage == CurrentLanguage::SystemLanguage()) return;
    assetsRoot = std::move(root);
    CurrentLanguage::SetSystemLanguage(systemLanguage);
    Refresh();
}

void LanguageService::Create() {
    language = "English";
    Languages = {"English"};
    std::string chosen = ReadConfiguration();
    const std::string& system = CurrentLanguage::Language();
    // chosen starts as the configured default and gives way to a match. With "French" and the
    // default "German" configured, "French" from CurrentLanguage picks French and "Polish" picks
    // German.
    for (const std::string& entry : Languages) {
        if (entry == system) chosen = entry;
    }
    SetLanguage(chosen);
}

std::string LanguageService::ReadConfiguration() {
    const std::optional<std::string>& assetsRoot = Slot().AssetsRoot;
    std::string fallback = "English";
    if (!assetsRoot) return fallback;
    std::optional<std::string> text = ResourceLoader(*assetsRoot).LoadText(ConfigurationName);
    if (!text) {
        Log::Warning(std::string(ConfigurationName) + " is missing: only English is offered");
        return fallback;
    }
    // With false as the last argument, malformed JSON gives a discarded value instead of an
    // exception, and the check below handles it.
    Json configuration = Json::parse(*text, nullptr, false);
    if (configuration.is_discarded() || !configuration.is_object()) {
        Log::Error(std::string(ConfigurationName) + " is not a JSON object: only English is offered");
        return fallback;
    }
    for (const auto& [name, value] : configuration.items()) {
        if (!value.is_string()) {
            Log::Warning(std::string(ConfigurationName) + " : " + name + " does not name a language");
            continue;
        }
        // The "Default" member is appended like the others, so the language it names passes
        // HasLanguage() in SetLanguage().
        Languages.push_back(value.get<std::string>());
        if (name == "Default") fallback = value.get<std::string>();
    }
    return fallback;
}

// The files are reloaded on both branches, even when the language stays the same. The choice lasts
// until the service is made again, as Create() then picks anew.
void LanguageService::SetLanguage(const std::string& value) {
    if (HasLanguage(value)) {
        language = value;
    } else {
        Log::Error("Invalid Language " + value);
        language = "English";
    }
    ReloadFiles();
}

bool LanguageService::HasLanguage(const std::string& name) const {
    return std::find(Languages.begin(), Languages.end(), name) != Languages.end();
}

void LanguageService::ReloadFiles() {
    const std::optional<std::string>& assetsRoot = Slot().AssetsRoot;
    Strings.clear();
    StringsByFile.clear();
    Files.clear();

    std::vector<std::string> groups;
    if (assetsRoot) groups = GroupsOf(*assetsRoot, language);
    if (groups.empty()) {
        Log::Error("Localization Files Not Found : " + language);
        return;
    }
    ResourceLoader loader(*assetsRoot);
    const std::string folder = "Localization/" + language + "/";
    for (const std::string& group : groups) {
        std::optional<std::string> text = loader.LoadText(folder + group);
        if (!text) continue; // the loader logged why
        Json object = Json::parse(*text, nullptr, false);
        if (object.is_discarded() || !object.is_object()) {
            Log::Error("Localization file " + folder + group + " is not a JSON object");
            continue;
        }
        // From here the group counts as loaded even if it holds no strings: a lookup in it then
        // warns about the key, not the file.
        Files.push_back(group);
        std::map<std::string, std::string>& strings = StringsByFile[group];
        for (const auto& [key, value] : object.items()) {
            if (!value.is_string()) {
                Log::Warning("Localization text is not a string : " + group + " : " + key);
                continue;
            }
            strings[key] = value.get<std::string>();
            // Each group keeps its own text for a repeated key, while Strings keeps the first. If
            // "Game" and "UI" both define "ok", GetStringByKey() gives the one from "Game", which
            // sorts earlier.
            if (Strings.count(key)) {
                Log::Warning("Duplicate string : " + group + " : " + key);
            } else {
                Strings.emplace(key, value.get<std::string>());
            }
        }
    }
}

std::string LanguageService::GetFromFile(const std::string& file, const std::string& key, const std::string& fallback,
                                         const std::vector<std::string>& args) const {
    auto group = StringsByFile.find(file);
    if (group == StringsByFile.end()) {
        Log::Warning("Localization File Not Found : " + file);
        return fallback;
    }
    auto text = group->second.find(key);
    if (text == group->second.end()) {
        Log::Warning("Localization Key Not Found : " + key);
        return fallback;
    }
    return args.empty() ? text->second : Format(text->second, args);
}

std::string LanguageService::GetFromFileWithourArgs(const std::string& file, const std::string& key) const {
    return GetFromFile(file, key, "", {""});
}

std::string LanguageService::GetStringByKey(const std::string& key, const std::string& fallback) const {
    auto text = Strings.find(key);
    if (text == Strings.end()) {
        Log::Warning("Localization Key Not Found " + language + " : " + key + " ");
        return fallback;
    }
    return text->second;
}

// An inserted argument is not scanned again, so braces inside it stay. "{1} of {0}" with "52" and
// "7" gives "7 of 52", and "{{0}}" with "x" gives "{x}".
std::string LanguageService::Format(const std::string& text, const std::vector<std::string>& args) {
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{') {
            size_t index = 0;
            size_t end = i + 1;
            // Takes at most four digits, so index stays at or below 9999 and cannot overflow;
            // "{12345}" has '5' where '}' is needed and is copied as plain text.
            while (end < text.size() && end - i <= 4 && text[end] >= '0' && text[end] <= '9') {
                index = index * 10 + static_cast<size_t>(text[end] - '0');
                ++end;
            }
            if (end > i + 1 && end < text.size() && text[end] == '}' && index < args.size()) {
                result += args[index];
                i = end;
                continue;
            }
        }
        result += text[i];
    }
    return result;
}

} // namespace corvella
