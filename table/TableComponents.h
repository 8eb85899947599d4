#pragma once
// Makes the table's behaviours available to UI templates by type name ("components" in a
// template node): CardElement, CardScale, ElementPress, ElementRelease, ElementDrag,
// CardDrag, ElementDoubleClick, ScreenRotation, ScaleEffect, ScaleOnOpenEffect,
// RotateEffect and Rotate. Their public fields may be given per node by name, e.g.
// { "type": "ScaleEffect", "MaxScale": 1.1, "IsEnable": true }; easing by its name
// ("OutBack"). Call once before building templates that use them; calling again is harmless.

namespace corvella {

void RegisterTableComponents();

} // namespace corvella
