#include "table/ElementDrag.h"

#include "engine/Engine.h"
#include "engine/Node.h"

namespace corvella {

Vec3 ElementDrag::GetLocalPosition(Vec2 pixels) {
    // The canvas (not a guess from the orientation) decides the reference: it is what the
    // cards are drawn with, so the lifted cards stay under the finger.
    Canvas& canvas = GetEngine().GetCanvas();
    Vec2 reference = canvas.ReferenceResolution();
    width = reference.x;
    height = reference.y;
    auto screenWidth = static_cast<float>(canvas.ScreenWidth());
    auto screenHeight = static_cast<float>(canvas.ScreenHeight());
    if (screenWidth <= 0 || screenHeight <= 0) return {};
    ratio = screenWidth / width < screenHeight / height ? width / screenWidth : height / screenHeight;
    return {(pixels.x - screenWidth * 0.5f) * ratio, (screenHeight * 0.5f - pixels.y) * ratio, 0};
}

void ElementDrag::OnPointerDown(const PointerEvent&) {
    if (!IsEnable) return;
    startDragPosition = GetLocalPosition(GetEngine().Input().PointerPosition());
    draging = true;
}

void ElementDrag::OnDrag(const PointerEvent&) {
    if (!IsEnable) return;
    Vec3 position = GetLocalPosition(GetEngine().Input().PointerPosition());
    OnDragDelta(InParentFrame(position - startDragPosition));
    startDragPosition = position;
}

Vec3 ElementDrag::InParentFrame(Vec3 delta) const {
    // The node moves in its parent's units, which a scaled table makes unlike the screen's.
    const Node* parent = GetNode()->Parent();
    if (!parent) return delta;
    const Vec2 local = parent->CanvasTransform().Inverse().ApplyVector(delta.XY());
    return {local.x, local.y, delta.z};
}

void ElementDrag::OnPointerUp(const PointerEvent&) {
    if (!IsEnable) return;
    draging = false;
}

void ElementDrag::OnDragDelta(Vec3 delta) { GetNode()->Position = GetNode()->Position + delta; }

} // namespace corvella
