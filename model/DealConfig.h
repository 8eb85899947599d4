#pragma once
// How many deals each deal source holds and where the daily deals live. Addresses and
// anything a test or a deployment may change are settings (app/AppConfig.h), not values here.

#include <array>
#include <cstdint>

namespace corvella::Config {

constexpr int32_t Draw1LocalCount = 100;                                 // deal files shipped in the assets, draw one
constexpr int32_t Draw3LocalCount = 20;                                  // and draw three
constexpr std::array<int32_t, 3> WinDealGitHubCount = {41342, 0, 38301}; // by draw count - 1
constexpr const char* DailyChallengePath = "DailyChallenge/";

} // namespace corvella::Config
