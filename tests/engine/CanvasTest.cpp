/*
 * Checks how a canvas fits a reference resolution into a screen and maps layout points to pixels
 * and back. Each test sets the reference and screen size before reading any result.
 */
#include "engine/Canvas.h"

#include <gtest/gtest.h>

namespace corvella {

TEST(CanvasTest, ScaleFitsTheReferenceInsideTheScreen) {
    struct Case {
        int Width, Height;
        Vec2 Reference;
        float Scale;
    };
    // The smaller of the two ratios wins: 1080x2340 over 720x1280 gives 1.5 by width and about
    // 1.83 by height, so 1.5.
    const Case cases[] = {
        {720, 1280, Canvas::PortraitReference, 1.0f},
        {1080, 1920, Canvas::PortraitReference, 1.5f},
        {1080, 2340, Canvas::PortraitReference, 1.5f},              // long phone: limited by width
        {2400, 1080, Canvas::LandscapeReference, 1080.0f / 720.0f}, // limited by height
        {2048, 1536, Canvas::LandscapeReference, 1.6f},             // tablet: limited by width
    };
    for (const Case& c : cases) {
        Canvas canvas;
        canvas.SetReferenceResolution(c.Reference);
        canvas.SetScreenSize(c.Width, c.Height);
        EXPECT_FLOAT_EQ(canvas.ScaleFactor(), c.Scale) << c.Width << "x" << c.Height;
    }
}

TEST(CanvasTest, LayoutAndPixelsRoundTripWithTheOriginAtTheCentre) {
    Canvas canvas;
    canvas.SetReferenceResolution(Canvas::LandscapeReference);
    canvas.SetScreenSize(2400, 1080);
    EXPECT_EQ(canvas.LayoutToPixels({0, 0}), (Vec2{1200, 540}));
    // Layout y grows upwards, pixel y downwards: pixel (0, 0) is 1200 / 1.5 left of the centre and
    // 540 / 1.5 above it.
    Vec2 topLeft = canvas.PixelsToLayout({0, 0});
    EXPECT_FLOAT_EQ(topLeft.x, -800);
    EXPECT_FLOAT_EQ(topLeft.y, 360);
    Vec2 back = canvas.LayoutToPixels(canvas.PixelsToLayout({317, 901}));
    EXPECT_NEAR(back.x, 317, 1e-3);
    EXPECT_NEAR(back.y, 901, 1e-3);
    EXPECT_FLOAT_EQ(canvas.SizeInLayoutUnits().x, 1600);
}

} // namespace corvella
