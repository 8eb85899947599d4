#pragma once
// Localised texts: every text the player reads is looked up by group ("UI") and key in the
// language files of the current language. One service, made on first use of Instance().
//
// Assets it reads:
//   LocalizationConfig             a JSON object; every member's value names a shipped
//                                  language, the member "Default" the one used when the
//                                  system language is not among them
//   Localization/<language>/<group>.json
//                                  one JSON object of key → text per group
// The language is picked once, when the service is made: the shipped language equal to
// CurrentLanguage::Language(), else the default. Texts may hold the placeholders {0}, {1},
// … filled from the arguments of a lookup. Main thread only.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace corvella {

class ResourceLoader;
class System;

class LanguageService {
public:
    // The service, made (or made again after Refresh) from the configuration, the system
    // language and the language files. The object stays at one address for the whole run,
    // so a pointer to it stays valid across Refresh(). A part of the run's context.
    static LanguageService& Instance();
    // Forgets what the service read; the next Instance() reads it all again.
    static void Refresh();

    // Where the assets are read from and the device whose system language picks the
    // language; both are copied. Values other than those in use forget the service
    // (Refresh), so the next lookup reads from the new ones. Null: no assets (every lookup
    // answers its fallback), resp. an unknown system language (the default language).
    // Building a template calls this with its engine's platform.
    static void UsePlatform(const ResourceLoader* resources, const System* device);

    const std::string& Language() const { return language; }
    // Chooses the language (English, logged, when the configuration does not offer it) and
    // reloads the files.
    void SetLanguage(const std::string& value);
    bool HasLanguage(const std::string& name) const;

    // The text of key in group file, formatted with args when there are any; fallback (and
    // a warning) when the group or the key is missing.
    std::string GetFromFile(const std::string& file, const std::string& key, const std::string& fallback,
                            const std::vector<std::string>& args = {}) const;
    // GetFromFile(file, key, "", {""}): a {0} in the text is replaced by nothing.
    std::string GetFromFileWithourArgs(const std::string& file, const std::string& key) const;
    // The text of key in any group, or fallback (and a warning).
    std::string GetStringByKey(const std::string& key, const std::string& fallback) const;

    // Composite formatting: {n} becomes args[n]; a placeholder without an argument stays.
    static std::string Format(const std::string& text, const std::vector<std::string>& args);

    std::vector<std::string> Languages{"English"}; // as the configuration names them, "English" first
    std::vector<std::string> Files;                // groups loaded, in load order
    std::map<std::string, std::map<std::string, std::string>> StringsByFile;
    std::map<std::string, std::string> Strings; // over all groups; the first group defining a key wins

private:
    LanguageService() = default;
    void Create();
    // Appends the configured languages to Languages and returns the default one.
    std::string ReadConfiguration();
    void ReloadFiles();

    std::string language = "English";
};

} // namespace corvella
