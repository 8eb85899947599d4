#pragma once
// Carries pointer movement over to the units of the dragged node's parent. A press records where the pointer is;
// every drag step hands the movement since the previous step (the first one: since the
// press, including the distance before the drag began) to OnDragDelta, which by default
// moves this node. The release goes to the pressed node wherever the pointer is.

#include "base/Math.h"
#include "engine/Component.h"
#include "engine/RunState.h"

namespace corvella {

class ElementDrag : public Component {
public:
    float height = 1280;  // reference height of the canvas the pointer is read on
    bool IsEnable = true; // false: presses, drags and releases are ignored
    float width = 720;    // reference width
    // The last pixel-to-layout factor worked out (1 / the canvas scale), shared by all.
    static inline RunValue<struct ElementDragRatio, float, 1> ratio;

    PointerMask Handles() const override { return PointerKind::Down | PointerKind::Up | PointerKind::Drag; }
    void OnDrag(const PointerEvent& event) override;
    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;
    // The pointer moved by delta since the last step, in the units of this node's parent.
    virtual void OnDragDelta(Vec3 delta);

    // A screen point (pixels, origin top-left) in layout units from the screen centre, y up,
    // at the scale the canvas shows the layout with. Only differences of two results matter.
    Vec3 GetLocalPosition(Vec2 pixels);
    Vec3 InParentFrame(Vec3 delta) const;

    bool IsDragging() const { return draging; }

protected:
    bool draging = false;
    Vec3 startDragPosition; // the pointer at the last step, layout units
};

} // namespace corvella
