#pragma once
// The mobile ads SDK as the game sees it. Desktop builds have no ads: nothing ever loads.

#include <functional>
#include <memory>
#include <string>

namespace corvella {

class Ads {
public:
    virtual ~Ads() = default;
    virtual void Initialize() = 0;
    virtual void SetMuted(bool muted) = 0;
    // Calls done(true) when a native ad is ready, done(false) when none could be loaded.
    virtual void LoadNativeAd(std::function<void(bool loaded)> done) = 0;
};

std::unique_ptr<Ads> MakeNoAds();

} // namespace corvella
