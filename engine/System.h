#pragma once
// What the game may know of the device and ask of the operating system.

#include "base/Version.h"

#include <functional>
#include <string>
#include <vector>

namespace corvella {

enum class DeviceType { Unknown, Handheld, Console, Desktop };

class System {
public:
    std::string OperatingSystem = "Linux";
    DeviceType Device = DeviceType::Desktop;
    std::string DeviceModel = "PC";
    std::string AppVersion = GameVersion;
    std::string SystemLanguage = "English"; // a language name such as "English", "ChineseSimplified"
    bool IsAndroid = false;
    // The game may end itself (a quit button); a browser page cannot close itself.
    bool CanClose = true;

    // Opens a "mailto:", "market:" or web link with the platform's opener. Returns false
    // when it could not be handed over. Links opened are also remembered (for scripts).
    bool OpenUrl(const std::string& url);
    const std::vector<std::string>& OpenedUrls() const { return openedUrls; }
    void Quit();
    bool QuitRequested() const { return quitRequested; }

    std::function<bool(const std::string&)> UrlOpener; // set by the backend; absent: log only
    // The native plug-in's own quit on Android (the platform's quit alone may leave the
    // activity alive); absent elsewhere.
    std::function<void()> NativeQuit;

private:
    std::vector<std::string> openedUrls;
    bool quitRequested = false;
};

// "English", "French", "ChineseSimplified", … from a POSIX locale such as "fr_FR.UTF-8".
std::string LanguageFromLocale(const std::string& locale);

} // namespace corvella
