#include "dialogs/Dialogs.h"

#include "shell/PanelManager.h"

// settings-includes

// game-includes

namespace corvella {

void RegisterDialogs() {
    // settings-registrations

    // game-registrations
}

} // namespace corvella
