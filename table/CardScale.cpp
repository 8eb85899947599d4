#include "table/CardScale.h"

#include "engine/Engine.h"
#include "engine/Node.h"

namespace corvella {

void CardScale::Update(float) {
    // The two steps below need two frames in a row.
    if (checkCount == 0 || checkCount == 20) GetEngine().KeepAnimating();
    if (checkCount == 0) {
        GetNode()->Scale = localScale * 1.01f;
        checkCount = 20;
    } else if (checkCount == 20) {
        GetNode()->Scale = localScale;
        checkCount = 30;
    }
}

} // namespace corvella
