#pragma once
// Localised texts: every text the player reads is looked up by group ("UI") and key in the
// language files of the current language ("Localization/<language>/<group>.json", JSON
// objects of key → text). One service, made on first use of Instance().
//
// Texts may hold the placeholders {0}, {1}, … filled from the arguments of a lookup.
// Until language files are loaded every lookup answers its fallback.

#include <map>
#include <string>
#include <vector>

namespace corvella {

class LanguageService {
public:
    static LanguageService& Instance();
    // Forgets the service; the next Instance() builds a new one.
    static void Refresh();

    const std::string& Language() const { return language; }
    // Chooses the language (English when it is not offered) and reloads the files.
    void SetLanguage(const std::string& value);
    bool HasLanguage(const std::string& name) const;

    // The text of key in group file, formatted with args when there are any; fallback when
    // the group or the key is missing.
    std::string GetFromFile(const std::string& file, const std::string& key, const std::string& fallback,
                            const std::vector<std::string>& args = {}) const;
    // GetFromFile(file, key, "", {""}): a {0} in the text is replaced by nothing.
    std::string GetFromFileWithourArgs(const std::string& file, const std::string& key) const;
    // The text of key in any group, or fallback.
    std::string GetStringByKey(const std::string& key, const std::string& fallback) const;

    // Composite formatting: {n} becomes args[n]; a placeholder without an argument stays.
    static std::string Format(const std::string& text, const std::vector<std::string>& args);

    std::vector<std::string> Languages{"English"};
    std::vector<std::string> Files;
    std::map<std::string, std::map<std::string, std::string>> StringsByFile;
    std::map<std::string, std::string> Strings;

private:
    LanguageService() = default;
    void ReloadFiles();

    std::string language = "English";
};

} // namespace corvella
