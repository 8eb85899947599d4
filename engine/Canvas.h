#pragma once
// Maps layout units of a reference resolution to screen pixels. The layout is scaled by
// s = min(W / refW, H / refH), so the reference rect always fits and the canvas extends
// past it along the longer side. Canvas space has its origin at the screen centre, y up.

#include "base/Math.h"

namespace corvella {

class Canvas {
public:
    static constexpr Vec2 PortraitReference = {720, 1280};
    static constexpr Vec2 LandscapeReference = {1280, 720};

    void SetScreenSize(int widthPixels, int heightPixels);
    void SetReferenceResolution(Vec2 reference);

    int ScreenWidth() const { return screenWidth; }
    int ScreenHeight() const { return screenHeight; }
    Vec2 ReferenceResolution() const { return reference; }
    float ScaleFactor() const { return scale; }
    Vec2 SizeInLayoutUnits() const; // the whole screen, in layout units

    Vec2 LayoutToPixels(Vec2 canvasPoint) const; // pixels, origin top-left, y down
    Vec2 PixelsToLayout(Vec2 pixelPoint) const;

private:
    void UpdateScale();

    int screenWidth = 720;
    int screenHeight = 1280;
    Vec2 reference = PortraitReference;
    float scale = 1;
};

} // namespace corvella
