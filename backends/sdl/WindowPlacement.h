#pragma once
// Where the desktop window opens and how large: plain geometry, so every decision can be
// checked without a display. Rectangles are in window units (SDL's screen coordinates) and a
// window's rectangle is its client area; the frame (title bar, borders) lies outside it.

#include "backends/sdl/SdlHandles.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvella {

struct WindowRect {
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

// The frame the window manager draws around the client area.
struct WindowFrame {
    int Top = 0;
    int Left = 0;
    int Bottom = 0;
    int Right = 0;
};

struct PlacementRequest {
    std::vector<WindowRect> Displays; // each display's usable bounds (without task bars and docks)
    int Display = 0;                  // where a window with nothing remembered opens
    PixelSize Size = {720, 1280};     // the size asked for, shrunk (keeping its shape) to fit
    bool ScreenShaped = false;        // open in the display's shape instead of Size
    std::string Remembered;           // "x,y,w,h" from the last run; empty when there is none
    WindowFrame Frame;
};

struct Placement {
    WindowRect Rect;
    bool Restored = false; // the remembered rectangle was used
};

// The window's rectangle: the remembered one when it is well formed and still on a display
// (moved inside it and shrunk if it no longer fits), else the asked (or screen-shaped) size
// fitted to the display and centred on it. Always fully inside a display with its frame.
Placement PlaceWindow(const PlacementRequest& request);

// The window at `current` takes the size `wanted` (a turn between portrait and landscape):
// fitted to its display, about the same centre, and kept fully on the display.
WindowRect ReshapeWindow(WindowRect current, PixelSize wanted, const std::vector<WindowRect>& displays,
                         WindowFrame frame);

// "x,y,w,h" and back. Text that is not four whole numbers, or a size no window has
// (under 64 or over 16384 units a side, or placed absurdly far out), reads as nothing.
std::optional<WindowRect> ParseWindowRect(std::string_view text);
std::string WindowRectText(const WindowRect& rect);

// A display's dots per inch from what the system reports (the diagonal figure first, then the
// horizontal one); 96, the desktop's customary figure, when neither is believable.
float BelievableDpi(float diagonal, float horizontal);

} // namespace corvella
