#include "table/ElementDoubleClick.h"

namespace corvella {

void ElementDoubleClick::OnClick(double time) {
    // A gap that runs backwards (a clock that wrapped or was reset) is no double tap either.
    const double gap = time - firstClickTime;
    if (!click || gap < 0 || gap >= DoubleClickDeltaTime) {
        click = true;
        firstClickTime = time;
        return;
    }
    click = false;
    if (OnDoubleClickAction) OnDoubleClickAction();
}

} // namespace corvella
