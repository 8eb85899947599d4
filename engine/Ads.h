#pragma once
// Native ads as the game sees them: a loader that delivers one ad's parts (texts, pictures,
// links) for the game's own views to draw. The parts' pictures are sprites held in memory by
// the resource loader for as long as the ad lives; DestroyAd() releases them.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace corvella {

struct NativeAd {
    std::string Headline;
    std::string Body;
    std::string Advertiser;
    std::string CallToAction;
    std::string Link;       // http(s) page a click on the ad opens; empty: none
    std::string IconSprite; // sprite names of the pictures; empty: the ad has none
    std::vector<std::string> ImageSprites;
    std::string AdChoicesSprite;
    std::string AdChoicesLink; // http(s) page of the ad-choices logo; empty: none
};

using NativeAdHandle = std::shared_ptr<const NativeAd>;
using NativeAdLoadId = uint64_t;

struct AdsConfig {
    std::string AppId;          // the application's identifier with the ad source
    std::string FeedUrl;        // where native ads are loaded from; empty: none load
    double TimeoutSeconds = 10; // each download (the feed, each picture)
    size_t MaxFeedBytes = 64 << 10;
    size_t MaxImageBytes = 1 << 20;
};

class Ads {
public:
    // Called with the loaded ad, or with null and what went wrong.
    using LoadDone = std::function<void(NativeAdHandle ad, const std::string& error)>;

    virtual ~Ads() = default;
    virtual void Initialize(const AdsConfig& config) = 0;
    virtual void SetMuted(bool muted) = 0;
    virtual bool Muted() const = 0;
    // Starts loading one native ad for the ad unit. done runs once, on the main loop: later
    // (as the network answers) or, for a load that fails at once, inside this call.
    virtual NativeAdLoadId LoadNativeAd(const std::string& unitId, LoadDone done) = 0;
    // Drops a load in flight: its done is never called.
    virtual void CancelLoad(NativeAdLoadId id) = 0;
    // Releases the ad's pictures; the handle's sprites draw nothing afterwards.
    virtual void DestroyAd(const NativeAdHandle& ad) = 0;
};

// Never delivers an ad: every load fails ("no ads in this build").
std::unique_ptr<Ads> MakeNoAds();

} // namespace corvella
