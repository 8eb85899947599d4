/*
 * Turns a load request into a finished native ad: fetch the feed, pick one entry, fetch its
 * pictures, register them as sprites, hand the ad over. LoadNativeAd starts a chain of Http
 * callbacks, OnFeed to StartPictures to OnPicture, and PictureEnded counts the downloads down
 * until Deliver runs. Callbacks carry the load's id and not a pointer, so an answer to a load that
 * has gone is dropped. A load sits in the loads table until Deliver, Fail or CancelLoad takes it
 * out; a delivered ad's sprite names then stay in the shown table for DestroyAd. Nothing here
 * locks, so calls and callbacks must share one thread.
 */
#include "backends/adfeed/FeedAds.h"

#include "backends/adfeed/AdFeed.h"
#include "base/Log.h"
#include "engine/ResourceLoader.h"

#include <algorithm>
#include <string_view>

namespace corvella {

namespace {

// More lines than this for one feed would bury the rest of the log.
constexpr size_t MaxWarningLines = 10;

// What is wrong with the bytes as a picture; empty when they start as a PNG or a JPEG the
// renderer can draw.
std::string PictureProblem(const std::string& bytes, AdPictureFormats formats) {
    // Only the leading signature is compared, so a picture cut short further on still passes. A
    // body shorter than the signature, the empty one included, matches neither.
    static constexpr std::string_view png("\x89PNG\r\n\x1A\n", 8);
    static constexpr std::string_view jpeg("\xFF\xD8\xFF", 3);
    if (bytes.starts_with(png)) return {};
    if (!bytes.starts_with(jpeg)) return "not a PNG or JPEG picture";
    if (formats == AdPictureFormats::PngOnly) return "a JPEG picture, and this build draws PNG only";
    return {};
}

// What went wrong with a download, as "GET <address>: <what>".
std::string FailureOf(const std::string& url, const HttpResponse& response, size_t maxBytes) {
    // A ready ErrorText wins because CurlHttp's already names the address. The text built here
    // serves a response that came without one, with status 0 read as no answer.
    if (!response.Ok()) {
        if (!response.ErrorText.empty()) return response.ErrorText;
        return "GET " + url + ": " + (response.Status != 0 ? "HTTP " + std::to_string(response.Status) : "no answer");
    }
    // Tested here as well, so the limit does not rest on the Http alone; a body of exactly
    // maxBytes passes.
    if (response.Body.size() > maxBytes) {
        return "GET " + url + ": body longer than " + std::to_string(maxBytes) + " bytes";
    }
    return {};
}

std::string Trimmed(const std::string& text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    auto first = std::find_if_not(text.begin(), text.end(), blank);
    auto last = std::find_if_not(text.rbegin(), text.rend(), blank).base();
    // In a text of blanks alone, first stops at the end and last at the beginning, so the
    // comparison keeps the range from running backwards.
    return first < last ? std::string(first, last) : std::string();
}

} // namespace

const char* FeedAds::PartName(Part part) {
    switch (part) {
    case Part::Icon: return "icon";
    case Part::Image: return "image";
    case Part::AdChoices: return "ad-choices picture";
    }
    return "picture";
}

FeedAds::FeedAds(Http& network, ResourceLoader& loader, AdPictureFormats formats)
    : http(network), resources(loader), pictureFormats(formats) {}

// Requests are cancelled because their callbacks hold this object's address and must not run once
// it has gone. The done of a load still in flight is not called.
FeedAds::~FeedAds() {
    for (const auto& [id, load] : loads) {
        CancelRequests(load);
        ReleaseSprites(load.Pictures);
    }
    for (const auto& [ad, sprites] : shown) ReleaseSprites(sprites);
}

void FeedAds::Initialize(const AdsConfig& settings) {
    config = settings;
    config.FeedUrl = Trimmed(config.FeedUrl); // a settings file may pad it
}

NativeAdLoadId FeedAds::LoadNativeAd(const std::string& unitId, LoadDone done) {
    // The id and the turn are spent even when the feed address is refused below. In that case done
    // runs before this method returns, so the caller hears the error before it knows the id.
    const NativeAdLoadId id = nextLoad++;
    const uint64_t turn = loadsStarted++;
    if (config.FeedUrl.empty()) {
        if (done) done(nullptr, "no ad feed is set");
        return id;
    }
    if (!IsHttpAddress(config.FeedUrl)) {
        if (done) done(nullptr, "the ad feed address \"" + config.FeedUrl + "\" is not http(s)");
        return id;
    }

    // std::map keeps this reference valid while other loads come and go.
    Load& load = loads[id];
    load.Done = std::move(done);
    load.Turn = turn;
    load.FeedUrl = AdFeedRequestUrl(config.FeedUrl, unitId);
    HttpRequest request;
    request.Url = load.FeedUrl;
    request.TimeoutSeconds = config.TimeoutSeconds;
    request.MaxBodyBytes = config.MaxFeedBytes;
    // The request id is stored after Get returns, so the answer has to come later than that, as
    // CurlHttp's does from Poll.
    load.FeedRequest = http.Get(request, [this, id](const HttpResponse& response) { OnFeed(id, response); });
    return id;
}

void FeedAds::OnFeed(NativeAdLoadId id, const HttpResponse& response) {
    auto found = loads.find(id);
    if (found == loads.end()) return;
    Load& load = found->second;
    // The request is over; zero keeps CancelRequests from cancelling it later.
    load.FeedRequest = 0;
    if (std::string failure = FailureOf(load.FeedUrl, response, config.MaxFeedBytes); !failure.empty()) {
        // Fail erases the load, so the reference must not be used after this call.
        Fail(id, "ad feed: " + failure);
        return;
    }
    const AdFeed feed = ParseAdFeed(response.Body, load.FeedUrl);
    if (!feed.Error.empty()) {
        Fail(id, "ad feed " + load.FeedUrl + ": " + feed.Error);
        return;
    }
    LogFeedWarnings(load.FeedUrl, feed.Warnings);

    // With 3 ads, turns 0, 1, 2, 3 show ads 0, 1, 2, 0. The remainder needs at least one ad, which
    // is what an empty Error promises.
    const AdFeedEntry& entry = feed.Ads[load.Turn % feed.Ads.size()];
    load.Ad.Headline = entry.Headline;
    load.Ad.Body = entry.Body;
    load.Ad.Advertiser = entry.Advertiser;
    load.Ad.CallToAction = entry.CallToAction;
    load.Ad.Link = entry.Link;
    load.Ad.AdChoicesLink = entry.AdChoicesLink;
    // Comes last because it can deliver the load, which ends the reference above.
    StartPictures(id, entry);
}

// The feed is asked for at every load, so the same faults would be logged every time.
void FeedAds::LogFeedWarnings(const std::string& feedUrl, const std::vector<std::string>& warnings) {
    std::string all;
    for (const std::string& warning : warnings) all += warning + "\n";
    // A feed read without warnings empties the remembered text, so faults that come back after it
    // are logged again.
    if (all == loggedWarnings) return;
    loggedWarnings = std::move(all);
    for (size_t i = 0; i < warnings.size() && i < MaxWarningLines; ++i) {
        Log::Warning("ad feed " + feedUrl + ": " + warnings[i]);
    }
    // With 13 warnings, ten are written out and this line reports the other 3.
    if (warnings.size() > MaxWarningLines) {
        Log::Warning("ad feed " + feedUrl + ": " + std::to_string(warnings.size() - MaxWarningLines) +
                     " more warnings");
    }
}

void FeedAds::StartPictures(NativeAdLoadId id, const AdFeedEntry& entry) {
    Load& load = loads.at(id);
    // Ids are not handed out twice, so a new load's sprites cannot replace those of an ad still on
    // show.
    const std::string prefix = "NativeAd/" + std::to_string(id) + "_";
    auto add = [&](Part role, const std::string& url, const char* suffix) {
        if (url.empty()) return;
        Picture picture;
        picture.Role = role;
        picture.Url = url;
        picture.Sprite = prefix + suffix;
        load.Pictures.push_back(std::move(picture));
    };
    add(Part::Icon, entry.Icon, "icon");
    add(Part::Image, entry.Images.empty() ? std::string() : entry.Images.front(), "image0");
    add(Part::AdChoices, entry.AdChoicesImage, "adchoices");

    // One more than the downloads until all have started, so that the load cannot end while
    // they are being started.
    load.PicturesLeft = load.Pictures.size() + 1;
    // The list no longer grows from here on, so the index each callback carries keeps meaning the
    // same picture.
    for (size_t i = 0; i < load.Pictures.size(); ++i) {
        HttpRequest request;
        request.Url = load.Pictures[i].Url;
        request.TimeoutSeconds = config.TimeoutSeconds;
        request.MaxBodyBytes = config.MaxImageBytes;
        const HttpRequestId requestId =
            http.Get(request, [this, id, i](const HttpResponse& response) { OnPicture(id, i, response); });
        // An Http that answers inside Get has already run OnPicture; storing the id then would
        // mark a finished request as running.
        if (!load.Pictures[i].Ended) load.Pictures[i].Request = requestId;
    }
    // Takes back the extra one. With three downloads running the count goes from 4 to 3 here and
    // reaches 0 at the last answer; with no pictures it goes from 1 to 0 and the ad is delivered
    // at once.
    PictureEnded(id);
}

void FeedAds::OnPicture(NativeAdLoadId id, size_t index, const HttpResponse& response) {
    auto found = loads.find(id);
    if (found == loads.end() || index >= found->second.Pictures.size()) return;
    Picture& picture = found->second.Pictures[index];
    picture.Ended = true;
    picture.Request = 0;
    std::string failure = FailureOf(picture.Url, response, config.MaxImageBytes);
    if (failure.empty()) {
        if (std::string problem = PictureProblem(response.Body, pictureFormats); !problem.empty()) {
            failure = "GET " + picture.Url + ": " + problem;
        }
    }
    if (failure.empty()) {
        resources.AddMemorySprite(picture.Sprite, response.Body);
        picture.Registered = true;
    } else {
        Log::Warning(std::string("native ad ") + PartName(picture.Role) + ": " + failure + "; the ad shows without it");
    }
    // A failed picture counts down too, or the load would never end. The call may deliver the
    // load, after which the picture reference is no longer valid.
    PictureEnded(id);
}

void FeedAds::PictureEnded(NativeAdLoadId id) {
    auto found = loads.find(id);
    if (found == loads.end()) return;
    if (--found->second.PicturesLeft == 0) Deliver(id);
}

void FeedAds::Deliver(NativeAdLoadId id) {
    auto found = loads.find(id);
    // Taken out of the table before done runs, so a CancelLoad for this id from inside done finds
    // nothing. The id must still be in the table; PictureEnded has just looked it up.
    Load load = std::move(found->second);
    loads.erase(found);

    std::vector<std::string> sprites;
    for (const Picture& picture : load.Pictures) {
        if (!picture.Registered) continue;
        sprites.push_back(picture.Sprite);
        switch (picture.Role) {
        case Part::Icon: load.Ad.IconSprite = picture.Sprite; break;
        case Part::Image: load.Ad.ImageSprites.push_back(picture.Sprite); break;
        case Part::AdChoices: load.Ad.AdChoicesSprite = picture.Sprite; break;
        }
    }
    auto ad = std::make_shared<const NativeAd>(std::move(load.Ad));
    // Recorded before done is called, so that done can already pass the ad to DestroyAd.
    shown.emplace(ad, std::move(sprites));
    if (load.Done) load.Done(ad, "");
}

void FeedAds::Fail(NativeAdLoadId id, const std::string& error) {
    auto found = loads.find(id);
    Load load = std::move(found->second);
    loads.erase(found);
    CancelRequests(load);
    ReleaseSprites(load.Pictures);
    if (load.Done) load.Done(nullptr, error);
}

// The load's done is dropped without being called. An id already delivered or failed is ignored; a
// delivered ad is given back through DestroyAd.
void FeedAds::CancelLoad(NativeAdLoadId id) {
    auto found = loads.find(id);
    if (found == loads.end()) return;
    Load load = std::move(found->second);
    loads.erase(found);
    CancelRequests(load);
    ReleaseSprites(load.Pictures);
}

void FeedAds::DestroyAd(const NativeAdHandle& ad) {
    if (ad) {
        // The lookup compares ownership, not addresses, so a new ad cannot be mistaken for an
        // expired one. A second call for the same ad finds nothing.
        if (auto found = shown.find(ad); found != shown.end()) {
            ReleaseSprites(found->second);
            shown.erase(found);
        }
    }
}

void FeedAds::CancelRequests(const Load& load) {
    if (load.FeedRequest != 0) http.Cancel(load.FeedRequest);
    for (const Picture& picture : load.Pictures) {
        if (picture.Request != 0) http.Cancel(picture.Request);
    }
}

void FeedAds::ReleaseSprites(const std::vector<Picture>& pictures) {
    for (const Picture& picture : pictures) {
        // A picture that failed or is still downloading has no sprite to remove.
        if (picture.Registered) resources.RemoveMemorySprite(picture.Sprite);
    }
}

void FeedAds::ReleaseSprites(const std::vector<std::string>& sprites) {
    for (const std::string& sprite : sprites) resources.RemoveMemorySprite(sprite);
}

std::unique_ptr<Ads> MakeFeedAds(Http& http, ResourceLoader& resources, AdPictureFormats formats) {
    return std::make_unique<FeedAds>(http, resources, formats);
}

} // namespace corvella
