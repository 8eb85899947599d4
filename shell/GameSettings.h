#pragma once
// The settings of a run: addresses and tunables that a deployment, a test or a local server
// changes without a rebuild. The defaults below are those of assets/Settings.json; the
// application lays that file and then the --config overrides over them and installs the
// result as Current() before the first frame.

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace corvella {

struct GameSettings {
    // Base of the deal store's "data2/data{draw}/{n}" files; an http(s) address ending in "/".
    std::string DealStoreUrl = "https://deals.corvella.app/";
    // Time probes, tried in this order; only the "Date" header of the answer is read.
    std::vector<std::string> HttpGetTimeUrl = {"https://www.google.com/", "https://www.wikipedia.org/",
                                               "https://www.cloudflare.com/", "http://time.corvella.app/time"};
    // How long a daily deal download may take before it counts as failed, seconds.
    double DailyDownloadTimeoutSeconds = 10;
    float DragThresholdPixels = 10;                           // how far a pressed pointer moves before it drags
    std::string SupportEmail = "support@corvella.app";        // the feedback mail's recipient
    std::string AmazonAppStoreUrl = "https://www.amazon.com"; // base of the Appstore page link
    std::string AppIdentifier = "com.corvella.klondike";      // the store's name for the application

    // Native ads: the application's and the ad unit's identifiers with the ad source, and the
    // http(s) address of the ad feed (empty: no ads load, the quit dialog promotes our games).
    std::string NativeAppId = "corvella-klondike";
    std::string NativeUnitId = "native-dialogs";
    std::string NativeAdFeedUrl;
    double NativeAdTimeoutSeconds = 10; // each download of an ad: the feed, each picture

    // One promoted game of ours: Name keys its pictures, texts and "followed" flag; the
    // package is its identifier in the Android stores, the product its desktop store id.
    struct PromotedGame {
        std::string Name;
        std::string Package;
        std::string DesktopProduct;
    };
    std::vector<PromotedGame> MoreGameAdList = {
        {"Spider", "com.corvella.spider", "9NCORVSPIDER"},
        {"FreeCell", "com.corvella.freecell", "9NCORVFREECELL"},
        {"Pyramid", "com.corvella.pyramid", "9NCORVPYRAMID"},
    };

    // The settings in force (a part of the run's context); the defaults until the application
    // installs its own.
    static GameSettings& Current();
};

struct SettingsResult {
    std::string Error;                 // the text is not a JSON object
    std::vector<std::string> Warnings; // unknown members and members of the wrong type (ignored)
};

// Applies the members of a JSON object text to settings. A member of the wrong type or out
// of range is reported and leaves its setting alone. When `accepted` is given, every member
// that was applied is copied into it (an object), so the same overrides can be laid again
// over another base.
SettingsResult ApplySettingsText(std::string_view text, GameSettings& settings, nlohmann::json* accepted = nullptr);
SettingsResult ApplySettingsJson(const nlohmann::json& document, GameSettings& settings,
                                 nlohmann::json* accepted = nullptr);

} // namespace corvella
