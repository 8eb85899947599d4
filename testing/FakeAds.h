#pragma once
// An ad source for tests: each load waits until the test answers it with Deliver() or Fail(),
// on the test's own schedule; muting, destroyed ads and cancelled loads are remembered.

#include "engine/Ads.h"

#include <map>
#include <string>
#include <vector>

namespace corvella::testing {

class FakeAds final : public Ads {
public:
    void Initialize(const AdsConfig& config) override {
        Config = config;
        ++Initialized;
    }
    void SetMuted(bool muted) override { MutedCalls.push_back(muted); }
    bool Muted() const override { return !MutedCalls.empty() && MutedCalls.back(); }
    NativeAdLoadId LoadNativeAd(const std::string& unitId, LoadDone done) override;
    void CancelLoad(NativeAdLoadId id) override;
    void DestroyAd(const NativeAdHandle& ad) override { Destroyed.push_back(ad); }

    // Answers the oldest load still waiting; false when none waits.
    bool Deliver(NativeAd ad);
    bool Fail(const std::string& error = "no fill");
    size_t Waiting() const { return pending.size(); }

    AdsConfig Config;
    int Initialized = 0;
    std::vector<bool> MutedCalls;
    std::vector<std::string> Units; // the unit of every load, oldest first
    std::vector<NativeAdLoadId> Cancelled;
    std::vector<NativeAdHandle> Destroyed;

private:
    std::map<NativeAdLoadId, LoadDone> pending;
    NativeAdLoadId nextId = 1;
};

} // namespace corvella::testing
