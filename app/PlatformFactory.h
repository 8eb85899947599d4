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

// Finds the assets folder: the option, else next to the program, else the source tree's.
std::string FindAssetsDirectory(const Options& options, const std::string& programPath);
PlatformResult MakePlatform(const Options& options, const std::string& assetsDirectory);

} // namespace corvella
