#pragma once
// The native-ad service: keeps at most one ad ready for the dialogs that carry an ad area
// (the quit and new-game dialogs) and one request in flight. Showing an ad does not use it
// up; the view's Hide() starts the next request, which replaces it. A failed request is
// logged and remembered until the quit dialog asks again with reload.

#include "engine/Ads.h"
#include "engine/Component.h"
#include "engine/MonoInstance.h"

#include <cstdint>
#include <string>

namespace corvella {

class AdmobNativeAdManager final : public Component, public MonoInstance<AdmobNativeAdManager> {
public:
    std::string NativeAppId;
    std::string NativeUnitId;
    NativeAdLoadId AdmobLoader = 0; // the request in flight, 0 when none
    NativeAdHandle AdmobNativeAd;   // the ad ready to show
    bool nativeAdLoaded = false;
    bool errorLoad = false; // the last request failed and no new one was made since

    // Start-up: the identifiers from the settings, the ad source made ready, muted when the
    // sound is off, and the first request.
    void NativeAdInit();
    void RequestNativeAd();
    // Drops the request in flight and destroys the held ad.
    void ClearNativeAd();
    // Whether an ad is ready. With errorreload, a failed request is made again first (the
    // answer is still false: the new request has not answered yet).
    bool CheckNativeAdLoaded(bool errorreload);
    NativeAdHandle GetAdmobNativeAd() const { return AdmobNativeAd; }

    void OnDestroy() override;

private:
    Ads* Source() const;
    void OnLoaded(uint64_t request, NativeAdHandle ad, const std::string& error);

    uint64_t requestNumber = 0; // the answer of an older request is ignored
    bool answered = false;      // the current request answered (perhaps inside its own call)
};

} // namespace corvella
