#include "core/GameHelper.h"

#include "platform/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace corvella {

namespace {

std::string TwoDigits(long long value) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%02lld", value);
    return buffer;
}

} // namespace

std::string GameHelper::CaculateTime(float totalTime, bool showHour) {
    double rest = std::isfinite(totalTime) && totalTime > 0 ? static_cast<double>(totalTime) : 0.0;
    long long hours = 0;
    long long minutes = 0;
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
    if (shortSide <= 0) return 1;
    return std::max(width, height) / shortSide;
}

bool GameHelper::ScreenLong(const Canvas& canvas) { return GetScreenRatio(canvas) > 1.9f; }

} // namespace corvella
