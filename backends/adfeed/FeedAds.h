#pragma once
// Native ads from our own JSON feed (AdFeed.h). Each load asks for the feed with its unit,
// takes the feed's next ad in turn (load k shows ads[k % n], k counting every load this
// source started) and downloads its icon, first image and ad-choices picture at once. Each
// picture that arrives as PNG or JPEG becomes a memory sprite of the resource loader, named
// afresh for every load ("NativeAd/7_icon"); one that fails leaves its part out, with a
// warning logged. A feed that fails fails the load: done hears what went wrong and is the
// one to log it. The sprites live until DestroyAd(), a cancel, or this source's end.
//
// One FeedAds per resource loader. The loader must outlive it, and it must go before the
// Http: going, it cancels its requests in flight.

#include "engine/Ads.h"
#include "engine/Http.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace corvella {

class ResourceLoader;
struct AdFeedEntry;

// The picture formats the build's renderer can draw; a picture of another is left out as
// if it had failed, so a view never lays out room for a picture that draws nothing.
enum class AdPictureFormats { PngAndJpeg, PngOnly };

class FeedAds final : public Ads {
public:
    FeedAds(Http& http, ResourceLoader& resources, AdPictureFormats formats = AdPictureFormats::PngAndJpeg);
    ~FeedAds() override;
    FeedAds(const FeedAds&) = delete;
    FeedAds& operator=(const FeedAds&) = delete;

    // Keeps the settings for the loads that start afterwards.
    void Initialize(const AdsConfig& config) override;
    // Feed ads have no sound; the flag is only kept and reported.
    void SetMuted(bool mute) override { muted = mute; }
    bool Muted() const override { return muted; }
    NativeAdLoadId LoadNativeAd(const std::string& unitId, LoadDone done) override;
    void CancelLoad(NativeAdLoadId id) override;
    void DestroyAd(const NativeAdHandle& ad) override;

    size_t LoadsInFlight() const { return loads.size(); }
    size_t AdsShown() const { return shown.size(); } // delivered and not destroyed yet

private:
    enum class Part { Icon, Image, AdChoices };
    struct Picture {
        Part Role = Part::Icon;
        std::string Url;
        std::string Sprite;        // the name it gets once it arrived
        HttpRequestId Request = 0; // while its download runs
        bool Ended = false;
        bool Registered = false; // held by the resource loader under Sprite
    };
    struct Load {
        LoadDone Done;
        uint64_t Turn = 0; // k: the load shows the feed's ads[k % n]
        std::string FeedUrl;
        HttpRequestId FeedRequest = 0;
        NativeAd Ad;
        std::vector<Picture> Pictures;
        size_t PicturesLeft = 0;
    };

    static const char* PartName(Part part); // for the log
    void OnFeed(NativeAdLoadId id, const HttpResponse& response);
    void LogFeedWarnings(const std::string& feedUrl, const std::vector<std::string>& warnings);
    void StartPictures(NativeAdLoadId id, const AdFeedEntry& entry);
    void OnPicture(NativeAdLoadId id, size_t index, const HttpResponse& response);
    void PictureEnded(NativeAdLoadId id);
    // Both end the load and call its done last: done may start, cancel or end anything.
    void Deliver(NativeAdLoadId id);
    void Fail(NativeAdLoadId id, const std::string& error);
    void ReleaseSprites(const std::vector<Picture>& pictures);
    void ReleaseSprites(const std::vector<std::string>& sprites);
    void CancelRequests(const Load& load);

    Http& http;
    ResourceLoader& resources;
    AdPictureFormats pictureFormats;
    AdsConfig config;
    bool muted = false;
    NativeAdLoadId nextLoad = 1;
    uint64_t loadsStarted = 0;
    std::map<NativeAdLoadId, Load> loads;
    // Each delivered ad's sprites until DestroyAd(). Keyed weakly, so holding the key keeps
    // no ad alive, and an ad dropped without DestroyAd() keeps its sprites (its views may
    // still draw them) until this source ends.
    std::map<std::weak_ptr<const NativeAd>, std::vector<std::string>, std::owner_less<>> shown;
    std::string loggedWarnings; // the feed's last warnings, not logged again while they repeat
};

// Ads from the feed set by Initialize(); http and resources must outlive the result.
std::unique_ptr<Ads> MakeFeedAds(Http& http, ResourceLoader& resources,
                                 AdPictureFormats formats = AdPictureFormats::PngAndJpeg);

} // namespace corvella
