#pragma once
// Settings that a --config file may override by name. Every other part of the game reads
// its addresses and tunables from here, so a test or a local server can point the game
// anywhere without a rebuild.

#include <string>
#include <vector>

namespace corvella {

struct AppConfig {
    std::string DealStoreUrl = "https://deals.corvella.app/";          // base of data2/data{draw}/{n}; ends in "/"
    std::vector<std::string> HttpGetTimeUrl = {                         // time probes; only "Date" is read
        "https://www.corvella.app/", "https://time.corvella.app/",
        "https://deals.corvella.app/", "https://cdn.corvella.app/"};
    float DragThresholdPixels = 10;
};

struct AppConfigResult {
    std::string Error;                 // a file that cannot be read or is not a JSON object
    std::vector<std::string> Warnings; // unknown members and members of the wrong type (ignored)
};

// Applies the members of a JSON object text to config.
AppConfigResult ApplyConfigText(const std::string& text, AppConfig& config);
AppConfigResult ApplyConfigFile(const std::string& path, AppConfig& config);

} // namespace corvella
