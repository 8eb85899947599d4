#pragma once
// The settings of one run as main() builds them. The game reads its addresses and tunables
// from GameSettings (shell/GameSettings.h); the run's values are, in order of precedence,
// the --config overrides, the assets' "Settings" file, and the built-in defaults. main()
// applies --config before the assets folder is known, so the accepted overrides are kept
// and laid again over the assets' file when the application starts (SettingsForRun).

#include "shell/GameSettings.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace corvella {

class ResourceLoader;

struct AppConfig : GameSettings {
    nlohmann::json Overrides = nlohmann::json::object(); // every --config member applied so far
};

struct AppConfigResult {
    std::string Error;                 // a file that cannot be read or is not a JSON object
    std::vector<std::string> Warnings; // unknown members and members of the wrong type (ignored)
};

// Applies the members of a JSON object text to config and remembers the accepted ones.
AppConfigResult ApplyConfigText(const std::string& text, AppConfig& config);
AppConfigResult ApplyConfigFile(const std::string& path, AppConfig& config);

// The assets' text resource that holds the shipped settings ("Settings.json").
constexpr const char* SettingsResource = "Settings";

// The defaults, then the assets' "Settings" file (when there is one), then the overrides of
// config. Problems with the assets' file are added to `warnings`; the overrides were
// reported when they were applied.
GameSettings SettingsForRun(const AppConfig& config, const ResourceLoader* resources,
                            std::vector<std::string>& warnings);

} // namespace corvella
