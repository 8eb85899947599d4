#include "app/PlatformFactory.h"

#include "backends/adfeed/FeedAds.h"
#include "base/Random.h"
#include "engine/Ads.h"
#include "engine/Analytics.h"
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Http.h"
#include "engine/Prefs.h"
#include "engine/ResourceLoader.h"
#include "engine/Screen.h"
#include "engine/System.h"
#ifdef __EMSCRIPTEN__
#include "backends/web/WebServices.h"
#else
#include "backends/curl/CurlHttp.h"
#include "backends/sqlite/SqlitePrefs.h"
#endif

#include <SDL.h>

#include <cstdlib>
#include <filesystem>

namespace corvella {

namespace fs = std::filesystem;

namespace {

bool HasTableScene(const fs::path& folder) {
    std::error_code ignored;
    return fs::is_regular_file(folder / "UI" / "GamePlay.json", ignored);
}

std::string SystemLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return "en_US";
}

} // namespace

std::string ProgramFile(const std::string& argv0) {
    std::error_code error;
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? argv0 : self.string();
}

std::string FindAssetsDirectory(const Options& options, const std::string& programPath) {
    if (!options.AssetsDir.empty()) return options.AssetsDir;
    std::error_code ignored;
    fs::path program = fs::weakly_canonical(fs::path(programPath), ignored);
    for (const fs::path& candidate :
         {program.parent_path() / "assets", program.parent_path() / ".." / "share" / "corvella" / "assets"}) {
        if (HasTableScene(candidate)) return candidate.string();
    }
#ifdef CORVELLA_SOURCE_ASSETS
    if (HasTableScene(CORVELLA_SOURCE_ASSETS)) return CORVELLA_SOURCE_ASSETS;
#endif
    return {};
}

PlatformResult MakePlatform(const Options& options, const std::string& assetsDirectory) {
    PlatformResult result;
    Platform& p = result.Services;

    if (assetsDirectory.empty() || !HasTableScene(assetsDirectory)) {
        result.Error = "no game assets found" + (assetsDirectory.empty() ? std::string() : " in " + assetsDirectory) +
                       " (a folder with UI/GamePlay.json; give it with --assets)";
        return result;
    }

    // Scripts run on virtual time, so the device clock is virtual too.
    if (!options.Script.empty()) {
        SystemClock machine;
        DateTime start = machine.UtcNow();
        if (options.Utc) {
            std::optional<DateTime> parsed = DateTime::FromXmlText(*options.Utc, 0);
            if (!parsed) {
                result.Error =
                    "--utc needs an ISO 8601 date-time such as 2026-12-23T10:00:00Z, got '" + *options.Utc + "'";
                return result;
            }
            start = parsed->WithKind(DateTimeKind::Utc);
        }
        p.Time = std::make_unique<VirtualClock>(start, options.TzOffsetMinutes.value_or(machine.LocalOffsetMinutes()));
    } else {
        p.Time = std::make_unique<SystemClock>();
    }

    p.Rng = std::make_unique<Random>(options.Seed ? Random(*options.Seed) : Random::FromEntropy());

#ifdef __EMSCRIPTEN__
    // The page's localStorage under the game's own key prefix, and the page's fetch.
    p.Store = MakeLocalStoragePrefs("corvella:");
    p.Network = MakeFetchHttp();
#else
    std::string dataDir = options.DataDir.empty() ? DefaultDataDirectory() : options.DataDir;
    // A store that cannot be used still lets the game run: it says so (logged, and told to the
    // player by the shell) and keeps trying at each save.
    p.Store = OpenSqlitePrefs((fs::path(dataDir) / "prefs.sqlite3").string()).Store;

    p.Network = MakeCurlHttp();
#endif
    p.Resources = std::make_unique<ResourceLoader>(assetsDirectory);
    p.Display = std::make_unique<Screen>();
    p.Display->SetSize(options.Width, options.Height);
    if (std::optional<double> dpi = DpiForRun(options)) p.Display->SetDpi(static_cast<float>(*dpi));

    p.Device = std::make_unique<System>();
    p.Device->SystemLanguage = options.Language.empty() ? LanguageFromLocale(SystemLocale()) : options.Language;
    p.Device->OperatingSystem = SDL_GetPlatform();
#ifdef __EMSCRIPTEN__
    p.Device->CanClose = false; // a page cannot close itself
#endif
    // A scripted or headless run never hands links to the desktop.
    if (!options.Headless && options.Script.empty()) {
        p.Device->UrlOpener = [](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; };
    }
    // Loads nothing until the game's ad manager hands it the feed's settings. The page's
    // picture reader has no JPEG (tools/web/build-deps.sh), so there JPEG pictures are left out.
#ifdef __EMSCRIPTEN__
    p.Advertising = MakeFeedAds(*p.Network, *p.Resources, AdPictureFormats::PngOnly);
#else
    p.Advertising = MakeFeedAds(*p.Network, *p.Resources);
#endif
    p.Tracking = MakeNoAnalytics();
    return result;
}

} // namespace corvella
