#pragma once
// The desktop's preferences store: one SQLite database file in the user's data folder.

#include "engine/Prefs.h"

#include <memory>
#include <string>

namespace corvella {

struct PrefsOpenResult {
    std::unique_ptr<Prefs> Store; // null on failure
    std::string Error;            // what failed, naming the file
};

// One SQLite database file, created with mode 0600 (its folder is created if missing).
PrefsOpenResult OpenSqlitePrefs(const std::string& path);

// "$XDG_DATA_HOME/corvella", else "$HOME/.local/share/corvella".
std::string DefaultDataDirectory();

} // namespace corvella
