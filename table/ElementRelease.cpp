/*
 * Sets the release scale first, leaving listeners free to put another scale in its place.
 */
#include "table/ElementRelease.h"

#include "engine/Node.h"

namespace corvella {

void ElementRelease::OnPointerUp(const PointerEvent&) {
    if (!IsEnable) return;
    if (IsAutoScale) GetNode()->Scale = {PressScale, PressScale, PressScale};
    OnPointerDownEvent.Invoke();
}

} // namespace corvella
