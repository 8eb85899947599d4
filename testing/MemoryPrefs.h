#pragma once
// A preferences store held in memory only; Flush always succeeds.

#include "engine/Prefs.h"

#include <memory>

namespace corvella {

std::unique_ptr<Prefs> MakeMemoryPrefs();

} // namespace corvella
