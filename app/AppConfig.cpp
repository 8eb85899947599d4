/*
 * Reads configuration text into an AppConfig and later layers it over the shipped settings.
 * ApplyConfigFile passes a file's text to ApplyConfigText, which also collects the overrides in
 * config.Overrides. SettingsForRun relies on that collection, so the configuration must be applied
 * before it is called.
 */
#include "app/AppConfig.h"

#include "engine/ResourceLoader.h"

#include <fstream>
#include <sstream>

namespace corvella {

AppConfigResult ApplyConfigText(const std::string& text, AppConfig& config) {
    SettingsResult applied = ApplySettingsText(text, config, &config.Overrides);
    AppConfigResult result;
    // Whatever the parser reported, the caller gets this fixed wording, and ApplyConfigFile puts
    // the path in front.
    result.Error = applied.Error.empty() ? std::string() : "config is not a JSON object";
    result.Warnings = std::move(applied.Warnings);
    return result;
}

AppConfigResult ApplyConfigFile(const std::string& path, AppConfig& config) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        AppConfigResult result;
        result.Error = "cannot read config file " + path;
        return result;
    }
    std::stringstream text;
    text << file.rdbuf();
    AppConfigResult result = ApplyConfigText(text.str(), config);
    if (!result.Error.empty()) result.Error = path + ": " + result.Error;
    return result;
}

GameSettings SettingsForRun(const AppConfig& config, const ResourceLoader* resources,
                            std::vector<std::string>& warnings) {
    GameSettings settings;
    // No loader and no shipped file are treated alike: the defaults stay and no warning is added.
    std::optional<std::string> shipped = resources ? resources->LoadText(SettingsResource) : std::nullopt;
    if (shipped) {
        SettingsResult applied = ApplySettingsText(*shipped, settings);
        if (!applied.Error.empty())
            warnings.push_back(std::string(SettingsResource) + ": " + applied.Error + "; ignored");
        for (const std::string& warning : applied.Warnings)
            warnings.push_back(std::string(SettingsResource) + ": " + warning);
    }
    // Last, so an override wins: with a timeout of 10 in the shipped file and 5 in the overrides,
    // the run uses 5.
    ApplySettingsJson(config.Overrides, settings);
    return settings;
}

} // namespace corvella
