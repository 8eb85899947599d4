// Where the desktop window opens: the pure decisions, on made-up desktops.

#include "backends/sdl/WindowPlacement.h"

#include <gtest/gtest.h>

#include <cmath>

namespace corvella {

// For gtest's messages (found beside the type).
void PrintTo(const WindowRect& r, std::ostream* out) { *out << r.X << "," << r.Y << " " << r.Width << "x" << r.Height; }

namespace {

// Checks the arithmetic that places a window, with no SDL and no real display: the opening
// rectangle, the turn of an open window, the text form of a rectangle and the choice of a density.
// A desktop is just a list of rectangles in shared coordinates. When opening, a usable remembered
// rectangle wins, moved or shrunk if need be; otherwise the asked size or the screen's shape is
// fitted and centred. Rectangles are the client area, with the frame's borders lying outside it.
const WindowRect Landscape = {0, 0, 1280, 800};
const WindowRect Portrait = {0, 0, 800, 1280};
const WindowRect Small = {0, 0, 640, 480};
// Begins at x = 1280, where Landscape ends, so the two stand side by side without overlapping.
const WindowRect RightOfLandscape = {1280, 0, 1920, 1080};

// Adds the borders to the client area before comparing. Touching an edge counts as inside: y = 30
// under a title bar of 30 gives 0, which is still on a display that starts at 0.
bool Inside(const WindowRect& client, const WindowFrame& frame, const WindowRect& display) {
    return client.X - frame.Left >= display.X && client.Y - frame.Top >= display.Y &&
           client.X + client.Width + frame.Right <= display.X + display.Width &&
           client.Y + client.Height + frame.Bottom <= display.Y + display.Height;
}

TEST(WindowPlacementTest, OpensFullyOnADisplayInTheRightShapeOrWhereItWas) {
    struct Case {
        const char* name;
        std::vector<WindowRect> displays;
        bool screenShaped;
        PixelSize size;
        std::string remembered;
        WindowFrame frame;
        WindowRect want;
        // True when the remembered rectangle was used, even if it had to be moved or shrunk.
        bool restored;
    };
    // 30 is the top border. For the asked 720x1280 it leaves 800 - 32 of margin - 32 of borders =
    // 736 in height, hence 414 in width, and y is 16 + 30 = 46.
    const WindowFrame titled = {30, 2, 2, 2};
    // The screen shape on Landscape: 85% of 800 is 680, times 16 / 9 gives 1208, centred at (36,
    // 60). On Small that rule would give 725, wider than the display, so the width is 640 - 32 =
    // 608 and the height 342. A remembered window at x = 880 shows 400 of its 500 columns and
    // slides to 780; the one at 1000 shows 280 of 600 and is given up.
    const std::vector<Case> cases = {
        // The desktop's shape, 85% of its height.
        {"landscape screen", {Landscape}, true, {}, "", {}, {36, 60, 1208, 680}, false},
        {"portrait screen", {Portrait}, true, {}, "", {}, {94, 96, 612, 1088}, false},
        {"small screen: the width decides", {Small}, true, {}, "", {}, {16, 69, 608, 342}, false},
        // A portrait size on a short desktop was once centred before it was fitted (y = -240).
        {"asked size fitted, then centred", {Landscape}, false, {720, 1280}, "", {}, {424, 16, 432, 768}, false},
        {"title bar kept on screen", {Landscape}, false, {720, 1280}, "", titled, {433, 46, 414, 736}, false},
        {"a small asked size is not enlarged", {Landscape}, false, {400, 300}, "", {}, {440, 250, 400, 300}, false},
        // What the last run left.
        {"remembered, on screen", {Landscape}, true, {}, "100,50,500,700", {}, {100, 50, 500, 700}, true},
        {"remembered, hanging over the edge", {Landscape}, true, {}, "880,50,500,700", {}, {780, 50, 500, 700}, true},
        {"remembered, under the title bar", {Landscape}, true, {}, "100,0,500,700", titled, {100, 30, 500, 700}, true},
        {"remembered on a second display",
         {Landscape, RightOfLandscape},
         true,
         {},
         "1400,100,600,900",
         {},
         {1400, 100, 600, 900},
         true},
        {"its display was unplugged", {Landscape}, true, {}, "1400,100,600,900", {}, {36, 60, 1208, 680}, false},
        {"off every display", {Landscape}, true, {}, "-3000,-3000,500,700", {}, {36, 60, 1208, 680}, false},
        {"mostly off the display", {Landscape}, true, {}, "1000,100,600,600", {}, {36, 60, 1208, 680}, false},
        {"remembered taller than the display now is",
         {Landscape},
         true,
         {},
         "100,20,420,900",
         {},
         {100, 20, 358, 768},
         true},
        // Text that is not a rectangle of a window.
        {"empty", {Landscape}, true, {}, "", {}, {36, 60, 1208, 680}, false},
        {"words", {Landscape}, true, {}, "left,top,wide,tall", {}, {36, 60, 1208, 680}, false},
        {"three numbers", {Landscape}, true, {}, "1,2,300", {}, {36, 60, 1208, 680}, false},
        {"five numbers", {Landscape}, true, {}, "1,2,300,400,5", {}, {36, 60, 1208, 680}, false},
        {"trailing space", {Landscape}, true, {}, "1,2,300,400 ", {}, {36, 60, 1208, 680}, false},
        {"negative size", {Landscape}, true, {}, "1,2,-300,400", {}, {36, 60, 1208, 680}, false},
        {"too small to be a window", {Landscape}, true, {}, "1,2,30,400", {}, {36, 60, 1208, 680}, false},
        {"absurdly large", {Landscape}, true, {}, "1,2,300,99999", {}, {36, 60, 1208, 680}, false},
        {"past int", {Landscape}, true, {}, "1,2,300,4000000000", {}, {36, 60, 1208, 680}, false},
        // No desktop known: a modest one is assumed.
        {"no display", {}, false, {720, 1280}, "", {}, {305, 16, 414, 736}, false},
    };
    for (const Case& c : cases) {
        PlacementRequest request;
        request.Displays = c.displays;
        request.ScreenShaped = c.screenShaped;
        if (c.size.Width > 0) request.Size = c.size;
        request.Remembered = c.remembered;
        request.Frame = c.frame;
        Placement placed = PlaceWindow(request);
        EXPECT_EQ(placed.Rect, c.want) << c.name;
        EXPECT_EQ(placed.Restored, c.restored) << c.name;
        // Without displays there is nothing to be inside of, so the check starts out true.
        bool onSome = c.displays.empty();
        for (const WindowRect& display : c.displays) onSome = onSome || Inside(placed.Rect, c.frame, display);
        EXPECT_TRUE(onSome) << c.name << ": " << WindowRectText(placed.Rect);
    }
}

TEST(WindowPlacementTest, ScreenShapeIsNineBySixteenTurnedToTheDisplay) {
    // The square display counts as upright, because its height is not less than its width.
    for (const WindowRect& display : {Landscape, Portrait, Small, RightOfLandscape, WindowRect{0, 0, 1024, 1024}}) {
        PlacementRequest request;
        request.Displays = {display};
        request.Display = 5; // no such display: the last one
        request.ScreenShaped = true;
        WindowRect rect = PlaceWindow(request).Rect;
        double shape = static_cast<double>(rect.Width) / rect.Height;
        EXPECT_NEAR(shape, display.Height >= display.Width ? 9.0 / 16.0 : 16.0 / 9.0, 0.01) << WindowRectText(rect);
        // An upper bound only, since the width may decide first: Small gives 342 where 85% would
        // allow 408. The extra 1 allows for rounding.
        EXPECT_LE(rect.Height, 0.85 * display.Height + 1) << WindowRectText(rect);
        EXPECT_TRUE(Inside(rect, {}, display)) << WindowRectText(rect);
    }
}

// The first centre is (640, 400); less half of 768x432 that gives (256, 184). In the second, x
// would be 1056 - 384 = 672 and the window would end at 1440, so it moves to 512. In the third,
// 2000 shrinks to 1080 - 32 = 1048 and 1600 to 838; centred it would start at (1131, -224), so it
// is moved to (1280, 0).
TEST(WindowPlacementTest, ATurnKeepsTheCentreAndStaysOnTheDisplay) {
    // About its centre where there is room.
    EXPECT_EQ(ReshapeWindow({424, 16, 432, 768}, {768, 432}, {Landscape}, {}), (WindowRect{256, 184, 768, 432}));
    // Beside the right edge: slid back in.
    EXPECT_EQ(ReshapeWindow({840, 16, 432, 768}, {768, 432}, {Landscape}, {}), (WindowRect{512, 184, 768, 432}));
    // Too large for the (second) display it is on: fitted to that one, shape kept, moved onto it.
    EXPECT_EQ(ReshapeWindow({1300, 100, 500, 400}, {1600, 2000}, {Landscape, RightOfLandscape}, {}),
              (WindowRect{1280, 0, 838, 1048}));
}

TEST(WindowPlacementTest, RectTextRoundTrips) {
    // Positions may be negative or as large as 99999, while a height of 99999 is refused in the
    // cases above: the limit is on the size.
    for (WindowRect rect :
         {WindowRect{0, 0, 64, 64}, WindowRect{-1200, 30, 500, 700}, WindowRect{99999, 5, 16384, 80}}) {
        EXPECT_EQ(ParseWindowRect(WindowRectText(rect)), rect) << WindowRectText(rect);
    }
    EXPECT_EQ(WindowRectText({-5, 7, 300, 400}), "-5,7,300,400");
}

TEST(WindowPlacementTest, BelievesOnlyASensibleDensity) {
    struct Case {
        float diagonal, horizontal, want;
    };
    const float nan = std::nanf("");
    // Each figure is judged by itself against 48 to 1000, so 47 and 2000 both fail. NaN needs its
    // own case because it compares false with every number.
    const Case cases[] = {
        {141.2f, 96, 141.2f},     // the diagonal figure first
        {nan, 110, 110},          // then the horizontal one
        {2000, 130, 130},         // a diagonal past any screen
        {0, 0, 96},               // nothing reported
        {-1, 47, 96},             // nonsense both
        {INFINITY, INFINITY, 96}, // likewise
        {48, 0, 48},              // the ends of the range are believed
        {1000, 0, 1000},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(BelievableDpi(c.diagonal, c.horizontal), c.want) << c.diagonal;
}

} // namespace
} // namespace corvella
