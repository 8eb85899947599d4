/*
 * Keeps one scale between layout units and pixels, recomputed by both setters and used by the
 * conversions.
 */
#include "engine/Canvas.h"

#include <algorithm>

namespace corvella {

void Canvas::SetScreenSize(int widthPixels, int heightPixels) {
    // At least one pixel keeps the scale above zero, as the conversions divide by it.
    screenWidth = std::max(1, widthPixels);
    screenHeight = std::max(1, heightPixels);
    UpdateScale();
}

void Canvas::SetReferenceResolution(Vec2 newReference) {
    if (newReference.x > 0 && newReference.y > 0) reference = newReference;
    UpdateScale();
}

void Canvas::UpdateScale() {
    // A 1080x2400 screen with reference 720x1280 gives min(1.5, 1.875) = 1.5, a canvas of 720x1600
    // units; layout point (100, 200) then lands on pixel (690, 900).
    scale = std::min(static_cast<float>(screenWidth) / reference.x, static_cast<float>(screenHeight) / reference.y);
}

Vec2 Canvas::SizeInLayoutUnits() const {
    return {static_cast<float>(screenWidth) / scale, static_cast<float>(screenHeight) / scale};
}

Vec2 Canvas::LayoutToPixels(Vec2 canvasPoint) const {
    return {static_cast<float>(screenWidth) * 0.5f + canvasPoint.x * scale,
            static_cast<float>(screenHeight) * 0.5f - canvasPoint.y * scale};
}

Vec2 Canvas::PixelsToLayout(Vec2 pixelPoint) const {
    return {(pixelPoint.x - static_cast<float>(screenWidth) * 0.5f) / scale,
            (static_cast<float>(screenHeight) * 0.5f - pixelPoint.y) / scale};
}

} // namespace corvella
