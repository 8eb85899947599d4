#pragma once
// Small node helpers shared by the table and the panels.

#include "engine/Node.h"

namespace corvella::Extension {

// Sets the node's own active flag; nothing when there is no node or the flag already is so.
inline void SetGoActive(Node* go, bool active) {
    if (!go || go->IsActiveSelf() == active) return;
    go->SetActive(active);
}

} // namespace corvella::Extension
