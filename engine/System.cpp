/*
 * Records and forwards link requests, notes a request to quit, and maps a locale string to a
 * language name.
 */
#include "engine/System.h"

#include "base/Log.h"

#include <utility>

namespace corvella {

bool System::OpenUrl(const std::string& url) {
    // Recorded before the opener is tried, so links that fail to open are listed too.
    openedUrls.push_back(url);
    if (!UrlOpener) {
        Log::Info("open link (no opener on this platform): " + url);
        return false;
    }
    bool opened = UrlOpener(url);
    if (!opened) Log::Error("could not open link: " + url);
    return opened;
}

void System::Quit() { quitRequested = true; }

std::string LanguageFromLocale(const std::string& locale) {
    static const std::pair<const char*, const char*> names[] = {
        {"zh_TW", "ChineseTraditional"},
        {"zh_HK", "ChineseTraditional"},
        {"zh_MO", "ChineseTraditional"},
        {"zh", "ChineseSimplified"},
        {"fr", "French"},
        {"de", "German"},
        {"es", "Spanish"},
        {"it", "Italian"},
        {"pt", "Portuguese"},
        {"ru", "Russian"},
        {"ja", "Japanese"},
        {"ko", "Korean"},
        {"en", "English"},
    };
    // The first matching prefix wins, so the regional zh entries must stay above plain "zh":
    // "zh_TW.UTF-8" gives ChineseTraditional, while "zh_CN" gives ChineseSimplified.
    for (const auto& [prefix, name] : names) {
        if (locale.rfind(prefix, 0) == 0) return name;
    }
    return "English";
}

} // namespace corvella
