/*
 * Registers the shell's own dialogs; PanelManager triggers it once per run context through
 * EnsureShellPanels().
 */
#include "shell/ShellPanels.h"

#include "shell/AlertPanel.h"
#include "shell/LoadingPanel.h"
#include "shell/PanelManager.h"

namespace corvella {

void RegisterShellPanels() {
    PanelManager::Register<AlertPanel>("AlertPanel");
    PanelManager::Register<LoadingPanel>("LoadingPanel");
}

} // namespace corvella
