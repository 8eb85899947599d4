#pragma once
// Small helpers of the table and the dialogs: the duration text shown on the table, in the win
// dialogs and in the statistics, the screen-shape tests of the table layout, and the links and
// the quit the settings, rating and quit dialogs hand to the platform.

#include <string>
#include <string_view>

namespace corvella {

class Canvas;

class System;

class GameHelper {
public:
    // Opens a feedback mail to the support address with the product, version and device in
    // the subject and an empty body.
    static void SendEmail();
    // Opens the application's store page: the Amazon Appstore's web page on an Amazon build,
    // the market link otherwise.
    static void RateUs();
    // Asks the platform's native quit (the Android plug-in) to end the application; elsewhere
    // the platform's own quit, which the quit dialog asks for first, is all there is.
    static void QuitGame();
    // The native quit is reachable: only on Android, with the plug-in present.
    static bool initContext();

    // The links themselves, for a given device and the settings in force.
    static std::string FeedbackMailLink(const System& device);
    static std::string StorePageLink(bool amazonPlatform);

    // "hh:mm:ss" (hours grow past two digits) when showHour or at least an hour, else
    // "mm:ss"; every number at least two digits. Negative times read as zero.
    static std::string CaculateTime(float totalTime, bool showHour);
    // Long side over short side of the screen in pixels (1 for a degenerate screen).
    static float GetScreenRatio(const Canvas& canvas);
    // A long phone screen (ratio above 1.9) takes the lower top and middle bars in portrait.
    static bool ScreenLong(const Canvas& canvas);

    // Every byte outside the unreserved characters of a URI written as %XX, so any text (a
    // device model may hold '&', '#' or non-ASCII letters) stays one query value.
    static std::string PercentEncode(std::string_view text);
};

} // namespace corvella
