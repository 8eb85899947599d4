/*
 * Takes one native ad at a time through request, answer, display and destruction. NativeAdInit
 * hands the settings to the ad source and makes the first request. RequestNativeAd drops what is
 * held, numbers the new request and starts the load; OnLoaded then stores the ad or records the
 * failure. An answer whose number no longer equals requestNumber is discarded.
 */
#include "ads/AdmobNativeAdManager.h"

#include "base/Log.h"
#include "engine/Engine.h"
#include "persist/PermanentData.h"
#include "shell/GameSettings.h"

#include <utility>

namespace corvella {

Ads* AdmobNativeAdManager::Source() const { return GetEngine().Platform().Advertising; }

void AdmobNativeAdManager::NativeAdInit() {
    const GameSettings& settings = GameSettings::Current();
    NativeAppId = settings.NativeAppId;
    NativeUnitId = settings.NativeUnitId;
    if (Ads* ads = Source()) {
        AdsConfig config;
        config.AppId = NativeAppId;
        config.FeedUrl = settings.NativeAdFeedUrl;
        config.TimeoutSeconds = settings.NativeAdTimeoutSeconds;
        ads->Initialize(config);
        ads->SetMuted(!PermanentData::Instance().Sound);
    }
    nativeAdLoaded = false;
    RequestNativeAd();
}

void AdmobNativeAdManager::RequestNativeAd() {
    nativeAdLoaded = false;
    ClearNativeAd();
    errorLoad = false;
    // Numbered after ClearNativeAd, which raises the counter itself when it cancels a load. The
    // callback has to capture the final value, or its own answer would count as an old one.
    const uint64_t request = ++requestNumber;
    answered = false;
    Ads* ads = Source();
    // A deployment without an ad feed shows no ads: every request fails at once, with
    // nothing worth a log line.
    if (!ads || GameSettings::Current().NativeAdFeedUrl.empty()) {
        answered = true;
        errorLoad = true;
        return;
    }
    const NativeAdLoadId id =
        ads->LoadNativeAd(NativeUnitId, [this, request](NativeAdHandle ad, const std::string& error) {
            OnLoaded(request, std::move(ad), error);
        });
    // The source may answer inside LoadNativeAd, and OnLoaded has then already set AdmobLoader to
    // 0. Storing the id after that would make a finished request look as if it were still in
    // flight.
    if (!answered) AdmobLoader = id;
}

void AdmobNativeAdManager::OnLoaded(uint64_t request, NativeAdHandle ad, const std::string& error) {
    if (request != requestNumber) return;
    answered = true;
    AdmobLoader = 0;
    if (ad) {
        AdmobNativeAd = std::move(ad);
        nativeAdLoaded = true;
        return;
    }
    Log::Warning("native ad: " + (error.empty() ? std::string("no ad") : error));
    errorLoad = true;
    ClearNativeAd();
}

void AdmobNativeAdManager::ClearNativeAd() {
    nativeAdLoaded = false;
    Ads* ads = Source();
    if (AdmobLoader != 0) {
        ++requestNumber; // its answer, should one still come, belongs to nobody
        if (ads) ads->CancelLoad(AdmobLoader);
        AdmobLoader = 0;
    }
    if (AdmobNativeAd) {
        if (ads) ads->DestroyAd(AdmobNativeAd);
        AdmobNativeAd.reset();
    }
}

bool AdmobNativeAdManager::CheckNativeAdLoaded(bool errorreload) {
    // While a load is pending errorLoad is false, so repeated calls do not restart it.
    if (errorreload && errorLoad) {
        errorLoad = false;
        RequestNativeAd();
    }
    return nativeAdLoaded;
}

void AdmobNativeAdManager::OnDestroy() { ClearNativeAd(); }

} // namespace corvella
