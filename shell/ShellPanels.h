#pragma once
// Registers the shell's dialog classes with PanelManager under their template names.
// Idempotent; PanelManager calls it before its first opening.

namespace corvella {

void RegisterShellPanels();

} // namespace corvella
