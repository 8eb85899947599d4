#include "backends/sdl/WindowPlacement.h"

#include "engine/Screen.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace corvella {

namespace {

constexpr int Margin = 16;                // kept free around a window that is fitted to its display
constexpr double ComfortableShare = 0.85; // of the display's height, frame included
constexpr int SmallestSide = 64;
constexpr int LargestSide = 16384;
constexpr int FarthestCorner = 100000; // beyond this a remembered position is nonsense

// A scaled side in whole units; the nudge keeps 720 x 0.575 at 414 rather than 413.999...
int Whole(double side) { return std::max(1, static_cast<int>(std::floor(side + 1e-6))); }

WindowRect Framed(const WindowRect& rect, const WindowFrame& frame) {
    return {rect.X - frame.Left, rect.Y - frame.Top, rect.Width + frame.Left + frame.Right,
            rect.Height + frame.Top + frame.Bottom};
}

int64_t OverlapArea(const WindowRect& a, const WindowRect& b) {
    int64_t width = std::min<int64_t>(a.X + a.Width, b.X + b.Width) - std::max(a.X, b.X);
    int64_t height = std::min<int64_t>(a.Y + a.Height, b.Y + b.Height) - std::max(a.Y, b.Y);
    return width > 0 && height > 0 ? width * height : 0;
}

// The display the framed window covers most of; -1 when it is on none.
int DisplayUnder(const WindowRect& framed, const std::vector<WindowRect>& displays) {
    int best = -1;
    int64_t bestArea = 0;
    for (size_t i = 0; i < displays.size(); ++i) {
        int64_t area = OverlapArea(framed, displays[i]);
        if (area > bestArea) {
            best = static_cast<int>(i);
            bestArea = area;
        }
    }
    return best;
}

// The client area a window fitted to this display may take: its frame and a margin left over.
PixelSize Room(const WindowRect& display, const WindowFrame& frame) {
    return {std::max(1, display.Width - frame.Left - frame.Right - 2 * Margin),
            std::max(1, display.Height - frame.Top - frame.Bottom - 2 * Margin)};
}

// wanted, shrunk to fit room with its shape kept; never enlarged.
PixelSize FitInside(PixelSize wanted, PixelSize room) {
    if (wanted.Width <= 0 || wanted.Height <= 0) return room;
    double scale = std::min(
        {1.0, static_cast<double>(room.Width) / wanted.Width, static_cast<double>(room.Height) / wanted.Height});
    return {Whole(wanted.Width * scale), Whole(wanted.Height * scale)};
}

// 9:16 on a display taller than wide (or square), 16:9 on a wider one, as large as fits
// comfortably.
PixelSize ScreenShape(const WindowRect& display, const WindowFrame& frame) {
    const bool portrait = display.Height >= display.Width;
    const double across = portrait ? 9 : 16;
    const double down = portrait ? 16 : 9;
    PixelSize room = Room(display, frame);
    double comfortable = ComfortableShare * display.Height - frame.Top - frame.Bottom;
    double height = std::min<double>(room.Height, comfortable);
    double scale = std::max(0.0, std::min(room.Width / across, height / down));
    return {Whole(across * scale), Whole(down * scale)};
}

WindowRect Centred(PixelSize size, const WindowRect& display, const WindowFrame& frame) {
    int framedWidth = size.Width + frame.Left + frame.Right;
    int framedHeight = size.Height + frame.Top + frame.Bottom;
    return {display.X + (display.Width - framedWidth) / 2 + frame.Left,
            display.Y + (display.Height - framedHeight) / 2 + frame.Top, size.Width, size.Height};
}

// rect moved the least so that it lies on the display with its frame (top-left first when
// it is larger than the display).
WindowRect KeptOn(WindowRect rect, const WindowRect& display, const WindowFrame& frame) {
    WindowRect framed = Framed(rect, frame);
    int x = std::max(display.X, std::min(framed.X, display.X + display.Width - framed.Width));
    int y = std::max(display.Y, std::min(framed.Y, display.Y + display.Height - framed.Height));
    rect.X = x + frame.Left;
    rect.Y = y + frame.Top;
    return rect;
}

bool FitsOn(PixelSize size, const WindowRect& display, const WindowFrame& frame) {
    return size.Width + frame.Left + frame.Right <= display.Width &&
           size.Height + frame.Top + frame.Bottom <= display.Height;
}

// The remembered rectangle when it is still mostly on a display, kept on it.
std::optional<WindowRect> Restored(const PlacementRequest& request, const std::vector<WindowRect>& displays) {
    std::optional<WindowRect> remembered = ParseWindowRect(request.Remembered);
    if (!remembered) return std::nullopt;
    WindowRect framed = Framed(*remembered, request.Frame);
    int index = DisplayUnder(framed, displays);
    if (index < 0) return std::nullopt;
    const WindowRect& display = displays[static_cast<size_t>(index)];
    int64_t area = static_cast<int64_t>(remembered->Width) * remembered->Height;
    if (2 * OverlapArea(*remembered, display) < area) return std::nullopt; // mostly off every display
    PixelSize size = {remembered->Width, remembered->Height};
    if (!FitsOn(size, display, request.Frame)) size = FitInside(size, Room(display, request.Frame));
    return KeptOn({remembered->X, remembered->Y, size.Width, size.Height}, display, request.Frame);
}

} // namespace

Placement PlaceWindow(const PlacementRequest& request) {
    // With nothing known of the desktop a modest one at the origin is assumed.
    std::vector<WindowRect> displays = request.Displays;
    if (displays.empty()) displays.push_back({0, 0, 1024, 768});
    if (std::optional<WindowRect> restored = Restored(request, displays)) return {*restored, true};
    const WindowRect& display =
        displays[static_cast<size_t>(std::clamp(request.Display, 0, static_cast<int>(displays.size()) - 1))];
    PixelSize size = request.ScreenShaped ? ScreenShape(display, request.Frame)
                                          : FitInside(request.Size, Room(display, request.Frame));
    return {Centred(size, display, request.Frame), false};
}

WindowRect ReshapeWindow(WindowRect current, PixelSize wanted, const std::vector<WindowRect>& displays,
                         WindowFrame frame) {
    std::vector<WindowRect> known = displays;
    if (known.empty()) known.push_back({0, 0, 1024, 768});
    int index = std::max(0, DisplayUnder(Framed(current, frame), known));
    const WindowRect& display = known[static_cast<size_t>(index)];
    PixelSize size = FitInside(wanted, Room(display, frame));
    int centreX = current.X + current.Width / 2;
    int centreY = current.Y + current.Height / 2;
    return KeptOn({centreX - size.Width / 2, centreY - size.Height / 2, size.Width, size.Height}, display, frame);
}

std::optional<WindowRect> ParseWindowRect(std::string_view text) {
    int values[4] = {};
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            if (at == end || *at != ',') return std::nullopt;
            ++at;
        }
        auto [next, ec] = std::from_chars(at, end, values[i]);
        if (ec != std::errc() || next == at) return std::nullopt;
        at = next;
    }
    if (at != end) return std::nullopt;
    WindowRect rect = {values[0], values[1], values[2], values[3]};
    auto side = [](int value) { return value >= SmallestSide && value <= LargestSide; };
    auto corner = [](int value) { return value >= -FarthestCorner && value <= FarthestCorner; };
    if (!side(rect.Width) || !side(rect.Height) || !corner(rect.X) || !corner(rect.Y)) return std::nullopt;
    return rect;
}

std::string WindowRectText(const WindowRect& rect) {
    return std::to_string(rect.X) + "," + std::to_string(rect.Y) + "," + std::to_string(rect.Width) + "," +
           std::to_string(rect.Height);
}

float BelievableDpi(float diagonal, float horizontal) {
    for (float dpi : {diagonal, horizontal}) {
        if (std::isfinite(dpi) && dpi >= Screen::LowestDpi && dpi <= Screen::HighestDpi) return dpi;
    }
    return Screen::DesktopDpi;
}

} // namespace corvella
