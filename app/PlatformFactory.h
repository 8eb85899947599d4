#pragma once
// Builds the platform services for a run from its options: the device clock (virtual for
// scripts), the random source, the preferences store, the network, the screen and system
// information and the asset folder.

#include "app/Application.h"
#include "app/Options.h"

#include <string>

namespace corvella {

struct PlatformResult {
    Platform Services;
    std::string Error; // why the run cannot start (a store that cannot be opened, bad assets)
};

// The program's own file, however it was started: a shell's PATH look-up leaves argv[0] without
// its folder, so the running image is asked first and argv[0] is the fallback.
std::string ProgramFile(const std::string& argv0);
// Finds the assets folder: the option, else beside the program (a build tree), else the
// installed tree's (bin/../share/corvella/assets), else the source tree's when the build keeps
// that fallback (a packaged build does not).
std::string FindAssetsDirectory(const Options& options, const std::string& programPath);
PlatformResult MakePlatform(const Options& options, const std::string& assetsDirectory);

} // namespace corvella
