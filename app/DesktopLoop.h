#pragma once
// The game in a desktop window: the loop that pumps window events, runs frames on the
// real clock and presents them; with a script, the script drives the frames instead.

#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/Options.h"

#include <iosfwd>

namespace corvella {

// Returns the process exit code.
int RunDesktop(Platform platform, const AppConfig& config, const Options& options, std::istream* script);

} // namespace corvella
