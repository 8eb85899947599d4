#pragma once
// The desktop's preferences store: one SQLite database file in the user's data folder.

#include "engine/Prefs.h"

#include <memory>
#include <string>

namespace corvella {

struct PrefsOpenResult {
    // Always a store. When the file cannot be used it is one that keeps this run's writes in
    // memory, reports itself not durable and tries the file again at each flush.
    std::unique_ptr<Prefs> Store;
    std::string Error; // what went wrong at opening, naming the file (also logged); empty if nothing
};

// One SQLite database file, created with mode 0600 (its folder is created if missing). A
// file that is not a readable store of ours is renamed aside (kept for recovery) and a fresh
// one made; one that another program holds locked is waited for about a second, then left
// alone for the run.
PrefsOpenResult OpenSqlitePrefs(const std::string& path);

// "$XDG_DATA_HOME/corvella", else "$HOME/.local/share/corvella".
std::string DefaultDataDirectory();

} // namespace corvella
