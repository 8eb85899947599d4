// The do-nothing backends of the services a desktop build has no use for.

#include "base/Log.h"
#include "engine/Ads.h"
#include "engine/Analytics.h"

namespace corvella {

namespace {

// Remembers the mute flag, so Muted answers with what was last set.
class NoAds final : public Ads {
public:
    void Initialize(const AdsConfig&) override {}
    void SetMuted(bool mute) override { muted = mute; }
    bool Muted() const override { return muted; }
    NativeAdLoadId LoadNativeAd(const std::string&, LoadDone done) override {
        // The failure is reported before this method returns, so a caller's callback runs before
        // it has the returned id. An empty callback is skipped.
        if (done) done(nullptr, "no ads in this build");
        return 0;
    }
    void CancelLoad(NativeAdLoadId) override {}
    void DestroyAd(const NativeAdHandle&) override {}

private:
    bool muted = false;
};

class NoAnalytics final : public Analytics {
public:
    void Initialize() override {}
    // The event's name goes to the log, which is the only trace it leaves here.
    void DesignEvent(const std::string& name) override { Log::Info("analytics design event: " + name); }
};

} // namespace

std::unique_ptr<Ads> MakeNoAds() { return std::make_unique<NoAds>(); }
std::unique_ptr<Analytics> MakeNoAnalytics() { return std::make_unique<NoAnalytics>(); }

} // namespace corvella
