/*
 * Scales the pressed node before raising the event, so a listener's own scale wins.
 */
#include "table/ElementPress.h"

#include "engine/Node.h"

namespace corvella {

void ElementPress::OnPointerDown(const PointerEvent&) {
    if (!IsEnable) return;
    if (IsAutoScale) GetNode()->Scale = {PressScale, PressScale, PressScale};
    OnPointerDownEvent.Invoke();
}

} // namespace corvella
