#include "table/CardScale.h"

#include "engine/Node.h"

namespace corvella {

void CardScale::Update(float) {
    if (checkCount == 0) {
        GetNode()->Scale = localScale * 1.01f;
        checkCount = 20;
    } else if (checkCount == 20) {
        GetNode()->Scale = localScale;
        checkCount = 30;
    }
}

} // namespace corvella
