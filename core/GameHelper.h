#pragma once
// Small helpers of the table: the duration text shown on the table, in the win dialogs and
// in the statistics, and the screen-shape tests of the table layout.

#include <string>

namespace corvella {

class Canvas;

class GameHelper {
public:
    // "hh:mm:ss" (hours grow past two digits) when showHour or at least an hour, else
    // "mm:ss"; every number at least two digits. Negative times read as zero.
    static std::string CaculateTime(float totalTime, bool showHour);
    // Long side over short side of the screen in pixels (1 for a degenerate screen).
    static float GetScreenRatio(const Canvas& canvas);
    // A long phone screen (ratio above 1.9) takes the lower top and middle bars in portrait.
    static bool ScreenLong(const Canvas& canvas);
};

} // namespace corvella
