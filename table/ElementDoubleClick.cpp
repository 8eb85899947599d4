#include "table/ElementDoubleClick.h"

namespace corvella {

void ElementDoubleClick::Update(float dt) {
    delayTime -= dt;
    if (delayTime <= 0 && click) click = false;
}

void ElementDoubleClick::OnClick() {
    if (!click) {
        click = true;
        delayTime = DoubleClickDeltaTime;
        return;
    }
    click = false;
    if (delayTime > 0 && OnDoubleClickAction) OnDoubleClickAction();
}

} // namespace corvella
