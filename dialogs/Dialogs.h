#pragma once
// Registers the game's dialog classes with PanelManager under their template names.
// Idempotent; the application calls it at start, tests in their fixtures.

namespace corvella {

void RegisterDialogs();

} // namespace corvella
