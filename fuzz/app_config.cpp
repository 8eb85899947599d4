// The --config file: the input is its text, applied as main() applies it, and the settings
// of the run are then made as the application makes them, with the overrides laid again
// over the defaults. Those must be the settings the file gave: an override that was
// accepted once is accepted again.

#include "FuzzInput.h"

#include "app/AppConfig.h"

#include <string>
#include <vector>

namespace {

using namespace corvella;

bool SameSettings(const GameSettings& a, const GameSettings& b) {
    return a.DealStoreUrl == b.DealStoreUrl && a.HttpGetTimeUrl == b.HttpGetTimeUrl &&
           a.DailyDownloadTimeoutSeconds == b.DailyDownloadTimeoutSeconds &&
           a.DragThresholdPixels == b.DragThresholdPixels && a.SupportEmail == b.SupportEmail &&
           a.AmazonAppStoreUrl == b.AmazonAppStoreUrl && a.AppIdentifier == b.AppIdentifier;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    AppConfig config;
    const AppConfigResult applied = ApplyConfigText(std::string(fuzz::AsText(data, size)), config);
    if (!applied.Error.empty()) return 0;

    std::vector<std::string> warnings;
    const GameSettings settings = SettingsForRun(config, nullptr, warnings);
    fuzz::Require(SameSettings(settings, config), "the overrides laid again give the same settings",
                  config.Overrides.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    return 0;
}
