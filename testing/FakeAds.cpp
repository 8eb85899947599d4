/*
 * Parks each load's callback under a rising number until the test answers it, so the first map
 * entry is the oldest waiting load.
 */
#include "testing/FakeAds.h"

#include <memory>
#include <utility>

namespace corvella::testing {

NativeAdLoadId FakeAds::LoadNativeAd(const std::string& unitId, LoadDone done) {
    Units.push_back(unitId);
    const NativeAdLoadId id = nextId++;
    pending.emplace(id, std::move(done));
    return id;
}

void FakeAds::CancelLoad(NativeAdLoadId id) {
    // Only a load still waiting is recorded; a late or repeated cancel leaves no trace.
    if (pending.erase(id) > 0) Cancelled.push_back(id);
}

bool FakeAds::Deliver(NativeAd ad) {
    if (pending.empty()) return false;
    // Taken out before it is called, so the callback may start or cancel loads.
    LoadDone done = std::move(pending.begin()->second);
    pending.erase(pending.begin());
    if (done) done(std::make_shared<const NativeAd>(std::move(ad)), {});
    return true;
}

bool FakeAds::Fail(const std::string& error) {
    if (pending.empty()) return false;
    LoadDone done = std::move(pending.begin()->second);
    pending.erase(pending.begin());
    if (done) done(nullptr, error);
    return true;
}

} // namespace corvella::testing
