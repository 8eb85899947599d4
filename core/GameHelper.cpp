/*
 * Formats durations, measures the screen's shape and builds the links the platform opens. The link
 * builders only return text, made from the given device or the settings in force; SendEmail and
 * RateUs pass that text to the running device and log a warning when there is none. The device is
 * looked up through GameDataManager on each call and is not kept here.
 */
#include "core/GameHelper.h"

#include "base/Log.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/System.h"
#include "shell/GameDataManager.h"
#include "shell/GameSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace corvella {

namespace {

// The width pads but does not cut: 5 gives "05" and 123 gives "123". The longest long long needs
// 20 characters and a terminator, which the buffer holds.
std::string TwoDigits(long long value) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%02lld", value);
    return buffer;
}

// The device of this run, reached through the application service.
System* RunningDevice() {
    GameDataManager* manager = GameDataManager::Instance();
    return manager ? manager->GetEngine().Platform().Device : nullptr;
}

const char* DeviceTypeName(DeviceType type) {
    switch (type) {
    case DeviceType::Handheld: return "Handheld";
    case DeviceType::Console: return "Console";
    case DeviceType::Desktop: return "Desktop";
    case DeviceType::Unknown: break;
    }
    return "Unknown";
}

} // namespace

std::string GameHelper::PercentEncode(std::string_view text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string encoded;
    for (char c : text) {
        // Without the cast, a byte above 127 could be negative where char is signed, and the shift
        // below would index outside the hex table. As unsigned, '&' (0x26) splits into 2 and 6 and
        // gives "%26".
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                                byte == '~';
        if (unreserved) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += hex[byte >> 4];
            encoded += hex[byte & 0x0F];
        }
    }
    return encoded;
}

std::string GameHelper::FeedbackMailLink(const System& device) {
    const std::string subject = " Corvella " + device.AppVersion + " - " + device.OperatingSystem +
                                DeviceTypeName(device.Device) + device.DeviceModel;
    // Only the subject is encoded; encoding the finished link would also escape the "?", "&" and
    // "=" that separate its parts.
    return "mailto:" + GameSettings::Current().SupportEmail + "?subject=" + PercentEncode(subject) + "&body=";
}

std::string GameHelper::StorePageLink(bool amazonPlatform) {
    const GameSettings& settings = GameSettings::Current();
    if (amazonPlatform) return settings.AmazonAppStoreUrl + "/gp/mas/dl/android?p=" + settings.AppIdentifier;
    return "market://details?id=" + settings.AppIdentifier;
}

void GameHelper::SendEmail() {
    if (System* device = RunningDevice()) {
        device->OpenUrl(FeedbackMailLink(*device));
    } else {
        Log::Warning("feedback mail: no device to open it on");
    }
}

void GameHelper::RateUs() {
    if (System* device = RunningDevice()) {
        device->OpenUrl(StorePageLink(GameDataManager::AmazonPlatform()));
    } else {
        Log::Warning("store page: no device to open it on");
    }
}

bool GameHelper::initContext() {
    const System* device = RunningDevice();
    return device && device->IsAndroid && device->NativeQuit;
}

void GameHelper::QuitGame() {
    // initContext has already ruled out a missing device, so the second lookup is used without a
    // test.
    if (initContext()) RunningDevice()->NativeQuit();
}

std::string GameHelper::CaculateTime(float totalTime, bool showHour) {
    // Infinity and NaN count as zero too, since converting them to an integer below would be
    // undefined.
    double rest = std::isfinite(totalTime) && totalTime > 0 ? static_cast<double>(totalTime) : 0.0;
    long long hours = 0;
    long long minutes = 0;
    // Each unit is taken out before the next is read: 3725.9 gives 1 hour and leaves 125.9, then 2
    // minutes and leaves 5.9, shown as "01:02:05". Fractions of a second are dropped.
    if (rest >= 3600) {
        hours = static_cast<long long>(rest / 3600);
        rest -= static_cast<double>(hours) * 3600;
    }
    if (rest >= 60) {
        minutes = static_cast<long long>(rest / 60);
        rest -= static_cast<double>(minutes) * 60;
    }
    long long seconds = static_cast<long long>(rest);
    if (hours > 0 || showHour) return TwoDigits(hours) + ":" + TwoDigits(minutes) + ":" + TwoDigits(seconds);
    return TwoDigits(minutes) + ":" + TwoDigits(seconds);
}

float GameHelper::GetScreenRatio(const Canvas& canvas) {
    float width = static_cast<float>(canvas.ScreenWidth());
    float height = static_cast<float>(canvas.ScreenHeight());
    float shortSide = std::min(width, height);
    // Guards the division; the 1 returned here makes ScreenLong answer false.
    if (shortSide <= 0) return 1;
    return std::max(width, height) / shortSide;
}

// The ratio ignores orientation, so turning the device does not change the answer: 2340 by 1080 is
// about 2.17 and long, 1920 by 1080 about 1.78 and not.
bool GameHelper::ScreenLong(const Canvas& canvas) { return GetScreenRatio(canvas) > 1.9f; }

} // namespace corvella
