/*
 * Drives a FeedAds source against scripted HTTP answers and checks what its callers, the sprite
 * store and the log get to see. A load asks for the feed, takes an ad from it, fetches that ad's
 * pictures, keeps them as memory sprites and calls done once the last picture has ended. Scripted
 * answers arrive when a test polls, so the number of polls decides how far a load has got. The
 * fixture gathers the calls of done in one list, and the tests compare sprite, request and pending
 * counts to show what a load, a cancel or a destroyed source leaves behind.
 */
#include "backends/adfeed/FeedAds.h"

#include "base/Log.h"
#include "engine/ResourceLoader.h"
#include "testing/FakeHttp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace corvella {
namespace {

// The explicit length takes exactly the eight PNG signature bytes. With the text after them the
// picture is 19 bytes, under the fixture's 64-byte cap.
const std::string Png = std::string("\x89PNG\r\n\x1A\n", 8) + "icon pixels";
const std::string Jpeg = "\xFF\xD8\xFF\xE0 image pixels";

constexpr const char* FeedUrl = "https://ads.example/feeds/ads.json";
// The address expected on the wire: the configured feed address plus the unit "native dialogs",
// its blank escaped as %20.
constexpr const char* FeedRequest = "https://ads.example/feeds/ads.json?unit=native%20dialogs";
// The feed names this picture only as "tea_icon.png", so the full address shows that relative
// names are resolved against the feed's own folder. The image below is absolute in the feed and
// must stay as it is.
constexpr const char* IconUrl = "https://ads.example/feeds/tea_icon.png";
constexpr const char* ImageUrl = "https://cdn.example/tea_main.jpg";
constexpr const char* AdChoicesUrl = "https://ads.example/feeds/adchoices.png";

// Carries every part an ad can show. The second image is there to prove that it is not fetched.
constexpr const char* TeaFeed = R"({"ads": [
    {"headline": "Lantern Tea", "body": "Slow-steeped, shipped fresh.", "advertiser": "Lantern Tea Co.",
     "callToAction": "Shop now", "link": "https://example.org/tea", "icon": "tea_icon.png",
     "images": ["https://cdn.example/tea_main.jpg", "second.png"],
     "adChoices": {"image": "adchoices.png", "link": "https://example.org/adchoices"}}]})";

// Passes requests to a scripted Http and keeps each as it was asked.
class RecordingHttp final : public Http {
public:
    // The copy is taken before the call is passed on, so a request counts even if its load is
    // cancelled later or its answer is a failure.
    HttpRequestId Get(const HttpRequest& request, HttpCallback done) override {
        Requests.push_back(request);
        return Fake.Get(request, std::move(done));
    }
    void Cancel(HttpRequestId id) override { Fake.Cancel(id); }
    void Poll() override { Fake.Poll(); }
    size_t PendingCount() const override { return Fake.PendingCount(); }

    FakeHttp Fake;
    // In the order asked. Clearing the rules of Fake leaves this list alone, so a test that counts
    // requests per case has to clear it too.
    std::vector<HttpRequest> Requests;
};

class FeedAdsTest : public ::testing::Test {
protected:
    // One call of done: either Ad is set and Error is empty, or Ad is null and Error says why.
    struct Answer {
        NativeAdHandle Ad;
        std::string Error;
    };

    // Echo is off while a test runs because many tests provoke warnings on purpose; the destructor
    // turns it on again for whatever runs next.
    FeedAdsTest() {
        Log::SetEcho(false);
        config.FeedUrl = FeedUrl;
        config.TimeoutSeconds = 4;
        // The caps are small enough for a test to exceed with a short body, yet leave room for the
        // tea feed and both pictures.
        config.MaxFeedBytes = 4096;
        config.MaxImageBytes = 64;
        ads->Initialize(config);
    }
    ~FeedAdsTest() override { Log::SetEcho(true); }

    // The rule matches by address prefix. With delayPolls 0 the answer comes at the next poll
    // after the request; with 2 it comes two polls later than that.
    void Serve(const std::string& url, std::string body, int delayPolls = 0) {
        FakeHttp::Rule rule;
        rule.UrlPrefix = url;
        rule.Response.Status = 200;
        rule.Response.Body = std::move(body);
        rule.DelayPolls = delayPolls;
        http.Fake.AddRule(std::move(rule));
    }
    void ServeFailure(const std::string& url, int status, HttpError error = HttpError::None,
                      const std::string& errorText = "") {
        FakeHttp::Rule rule;
        rule.UrlPrefix = url;
        rule.Response.Status = status;
        rule.Response.Error = error;
        rule.Response.ErrorText = errorText;
        http.Fake.AddRule(std::move(rule));
    }
    // Adds to the rules already there. A test that wants one address to fail puts its own rule in
    // first, and that earlier rule answers instead of the one added here.
    void ServeTea() {
        Serve(FeedRequest, TeaFeed);
        Serve(IconUrl, Png);
        Serve(ImageUrl, Jpeg);
        Serve(AdChoicesUrl, Png);
    }

    // Done can run before this returns: without a usable feed address the answer is already in the
    // list when the id comes back.
    NativeAdLoadId Load() {
        return ads->LoadNativeAd("native dialogs", [this](NativeAdHandle ad, const std::string& error) {
            answers.push_back({std::move(ad), error});
        });
    }
    // A request made while an answer is being delivered waits for the following poll. An ad
    // without delays therefore takes two: one for the feed, one for its pictures.
    void Poll(int times = 1) {
        for (int i = 0; i < times; ++i) http.Poll();
    }
    // Counts whatever is not Info, so warnings and errors both show up here.
    size_t ProblemLines() const {
        return std::count_if(log.Lines().begin(), log.Lines().end(),
                             [](const LogLine& line) { return line.Level != LogLevel::Info; });
    }

    // Members are destroyed in reverse order, which matters for the source: on its way out it
    // cancels downloads and releases sprites, so http and resources must be declared before it.
    LogCapture log;
    RecordingHttp http;
    ResourceLoader resources{"/nonexistent-assets"};
    AdsConfig config;
    std::unique_ptr<FeedAds> ads = std::make_unique<FeedAds>(http, resources);
    std::vector<Answer> answers;
};

// The delayed image holds back the whole answer: the feed ends at poll 1, two pictures at poll 2
// and the image at poll 4.
TEST_F(FeedAdsTest, AWholeAdArrivesWithItsPicturesAsMemorySpritesOnceAllHaveEnded) {
    Serve(FeedRequest, TeaFeed);
    Serve(IconUrl, Png);
    Serve(ImageUrl, Jpeg, /*delayPolls=*/2);
    Serve(AdChoicesUrl, Png);
    const NativeAdLoadId id = Load();
    Poll(2); // the feed, then the icon and the ad-choices picture
    EXPECT_TRUE(answers.empty()) << "the image is still on its way";
    // Finished pictures are stored as they arrive, before the caller has an ad. Until then they
    // belong to the load, which is why a cancel has to release them.
    EXPECT_EQ(resources.MemorySpriteCount(), 2u);
    Poll(2);
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_TRUE(answers[0].Ad) << answers[0].Error;
    EXPECT_EQ(answers[0].Error, "");

    // Refers to the ad behind the handle, not to the list entry, so it stays usable when the
    // second answer makes the list grow.
    const NativeAd& ad = *answers[0].Ad;
    EXPECT_EQ(ad.Headline, "Lantern Tea");
    EXPECT_EQ(ad.Body, "Slow-steeped, shipped fresh.");
    EXPECT_EQ(ad.Advertiser, "Lantern Tea Co.");
    EXPECT_EQ(ad.CallToAction, "Shop now");
    EXPECT_EQ(ad.Link, "https://example.org/tea");
    EXPECT_EQ(ad.AdChoicesLink, "https://example.org/adchoices");
    // The load id is part of each sprite name, which keeps two ads from the same feed apart.
    const std::string prefix = "NativeAd/" + std::to_string(id) + "_";
    EXPECT_EQ(ad.IconSprite, prefix + "icon");
    EXPECT_EQ(ad.ImageSprites, std::vector<std::string>{prefix + "image0"});
    EXPECT_EQ(ad.AdChoicesSprite, prefix + "adchoices");
    ASSERT_TRUE(resources.MemorySprite(ad.IconSprite));
    EXPECT_EQ(*resources.MemorySprite(ad.IconSprite), Png);
    EXPECT_EQ(*resources.MemorySprite(ad.ImageSprites[0]), Jpeg);
    EXPECT_TRUE(resources.HasSprite(ad.AdChoicesSprite));

    // The feed with the unit, then the first image only, each within its own cap.
    ASSERT_EQ(http.Requests.size(), 4u);
    EXPECT_EQ(http.Requests[0].Url, FeedRequest);
    EXPECT_EQ(http.Requests[0].MaxBodyBytes, 4096u);
    const std::vector<std::string> pictures = {IconUrl, ImageUrl, AdChoicesUrl};
    for (size_t i = 0; i < pictures.size(); ++i) {
        // Entry 0 is the feed, so the pictures start at 1, asked for in the order icon, image,
        // ad-choices.
        EXPECT_EQ(http.Requests[i + 1].Url, pictures[i]);
        EXPECT_EQ(http.Requests[i + 1].MaxBodyBytes, 64u);
    }
    for (const HttpRequest& request : http.Requests) EXPECT_EQ(request.TimeoutSeconds, 4);
    EXPECT_EQ(ProblemLines(), 0u);
    EXPECT_EQ(ads->LoadsInFlight(), 0u);

    // The next ad's pictures get names of their own; destroying an ad releases only its own.
    Load();
    // The same delays apply again: one poll for the feed, then three until the image is in.
    Poll(4);
    ASSERT_EQ(answers.size(), 2u);
    ASSERT_TRUE(answers[1].Ad);
    EXPECT_NE(answers[1].Ad->IconSprite, ad.IconSprite);
    // Three sprites for each of the two ads, as the first has not been destroyed yet.
    EXPECT_EQ(resources.MemorySpriteCount(), 6u);
    // Destroying an ad twice, or a null one, must change nothing: six sprites less the first ad's
    // three leaves three.
    ads->DestroyAd(answers[0].Ad);
    ads->DestroyAd(answers[0].Ad);
    ads->DestroyAd(nullptr);
    EXPECT_FALSE(resources.HasSprite(ad.IconSprite));
    EXPECT_FALSE(resources.HasSprite(ad.ImageSprites[0]));
    EXPECT_FALSE(resources.HasSprite(ad.AdChoicesSprite));
    EXPECT_TRUE(resources.HasSprite(answers[1].Ad->IconSprite));
    EXPECT_EQ(resources.MemorySpriteCount(), 3u);
    // Two ads were handed out and one destroyed, so the count covers those still held, not those
    // ever shown.
    EXPECT_EQ(ads->AdsShown(), 1u);
}

// A broken picture costs the ad only that part. Each case fails one of the three addresses and
// expects the other two sprites, the texts and a single warning.
TEST_F(FeedAdsTest, APictureThatFailsLeavesItsPartOutWithAWarning) {
    struct Case {
        const char* Name;
        std::string Url; // the picture that fails
        HttpResponse Response;
        std::string Warning;
    };
    auto response = [](int status, std::string body, HttpError error = HttpError::None, std::string text = "") {
        HttpResponse made;
        made.Status = status;
        made.Body = std::move(body);
        made.Error = error;
        made.ErrorText = std::move(text);
        return made;
    };
    const std::string icon = IconUrl, image = ImageUrl, adChoices = AdChoicesUrl;
    // The status is judged before the body: the 404 is reported as such, not as a bad picture.
    // With status 200 the body's first bytes decide, and the over-long one has 19 + 100 = 119
    // bytes against a cap of 64.
    const Case cases[] = {
        {"icon not found", icon, response(404, "<html>"), "native ad icon: GET " + icon + ": HTTP 404"},
        {"image not a picture", image, response(200, "GIF89a...."),
         "native ad image: GET " + image + ": not a PNG or JPEG picture"},
        {"empty image", image, response(200, ""), "native ad image: GET " + image + ": not a PNG or JPEG picture"},
        {"ad-choices picture too large", adChoices, response(200, Png + std::string(100, 'x')),
         "native ad ad-choices picture: GET " + adChoices + ": body longer than 64 bytes"},
        {"icon unreachable", icon, response(0, "", HttpError::Network, "GET " + icon + ": could not resolve host"),
         "native ad icon: GET " + icon + ": could not resolve host"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        http.Fake.ClearRules();
        answers.clear();
        (void)log.Take();
        FakeHttp::Rule failing;
        failing.UrlPrefix = c.Url;
        failing.Response = c.Response;
        // Has to go in before ServeTea, whose rule for the same address would otherwise answer
        // with a good picture.
        http.Fake.AddRule(failing);
        ServeTea();

        Load();
        Poll(2);
        ASSERT_EQ(answers.size(), 1u);
        ASSERT_TRUE(answers[0].Ad) << answers[0].Error;
        const NativeAd& ad = *answers[0].Ad;
        // Exactly the failed part is empty; the comparison is true for one of the three lines and
        // false for the others.
        EXPECT_EQ(ad.IconSprite.empty(), c.Url == icon);
        EXPECT_EQ(ad.ImageSprites.empty(), c.Url == image);
        EXPECT_EQ(ad.AdChoicesSprite.empty(), c.Url == adChoices);
        EXPECT_EQ(ad.Headline, "Lantern Tea");
        EXPECT_EQ(resources.MemorySpriteCount(), 2u) << "only the two good pictures";
        // The log was emptied at the top of the loop, so this counts the lines of this case alone,
        // Info included.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].Level, LogLevel::Warning);
        EXPECT_EQ(log.Lines()[0].Text, c.Warning + "; the ad shows without it");
        // Brings the store back to zero, which the next case's count of two relies on.
        ads->DestroyAd(answers[0].Ad);
        EXPECT_EQ(resources.MemorySpriteCount(), 0u);
    }
}

// The accepted formats are fixed when the source is made, so this test needs one of its own; it
// shares http and resources with the fixture's source, which stays idle.
TEST_F(FeedAdsTest, ABuildThatDrawsPngOnlyLeavesAJpegOut) {
    ServeTea(); // the image is a JPEG
    FeedAds pngOnly(http, resources, AdPictureFormats::PngOnly);
    pngOnly.Initialize(config);
    pngOnly.LoadNativeAd("native dialogs", [this](NativeAdHandle ad, const std::string& error) {
        answers.push_back({ad, error});
    });
    Poll(2);
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_TRUE(answers[0].Ad);
    EXPECT_TRUE(answers[0].Ad->ImageSprites.empty());
    EXPECT_FALSE(answers[0].Ad->IconSprite.empty());
    EXPECT_TRUE(log.Contains("native ad image: GET " + std::string(ImageUrl) +
                             ": a JPEG picture, and this build draws PNG only; the ad shows without it"));
}

// Without a usable feed there is no ad at all: done gets a null ad and the reason, and nothing
// goes to the log.
TEST_F(FeedAdsTest, AFeedThatFailsFailsTheLoadAndOnlyTheCallerHearsOfIt) {
    struct Case {
        const char* Name;
        HttpResponse Response;
        std::string Error;
    };
    auto response = [](int status, std::string body, HttpError error = HttpError::None, std::string text = "") {
        HttpResponse made;
        made.Status = status;
        made.Body = std::move(body);
        made.Error = error;
        made.ErrorText = std::move(text);
        return made;
    };
    const std::string request = FeedRequest;
    // The 500 carries a perfectly good feed, to show that the status alone rejects it. The 5000
    // blanks would be legal before JSON, so that case can fail only on the 4096-byte cap.
    const Case cases[] = {
        {"unreachable", response(0, "", HttpError::Network, "GET " + request + ": could not resolve host"),
         "ad feed: GET " + request + ": could not resolve host"},
        {"timed out", response(0, "", HttpError::Timeout, "GET " + request + ": timed out"),
         "ad feed: GET " + request + ": timed out"},
        {"server error", response(500, TeaFeed), "ad feed: GET " + request + ": HTTP 500"},
        {"too large", response(200, std::string(5000, ' ') + TeaFeed),
         "ad feed: GET " + request + ": body longer than 4096 bytes"},
        {"not JSON", response(200, "<html>"), "ad feed " + request + ": not JSON"},
        {"no ads", response(200, R"({"ads": "none"})"), "ad feed " + request + ": no \"ads\" array"},
        {"no usable ad", response(200, R"({"ads": [{"body": "no headline"}]})"),
         "ad feed " + request + ": no usable ad (ads[0]: has no headline; left out)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        http.Fake.ClearRules();
        http.Requests.clear();
        answers.clear();
        FakeHttp::Rule rule;
        rule.UrlPrefix = FeedRequest;
        rule.Response = c.Response;
        http.Fake.AddRule(rule);
        // The icon is available, so a picture fetched by mistake would succeed and show up in both
        // the request and the sprite count.
        Serve(IconUrl, Png);

        Load();
        // One poll is enough for the feed; the others give a second answer or a late request the
        // chance to appear.
        Poll(3);
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_FALSE(answers[0].Ad);
        EXPECT_EQ(answers[0].Error, c.Error);
        EXPECT_EQ(http.Requests.size(), 1u) << "no picture is asked for";
        EXPECT_EQ(resources.MemorySpriteCount(), 0u);
        EXPECT_EQ(ads->LoadsInFlight(), 0u);
    }
    // The log is not emptied between cases, so this zero covers all of them.
    EXPECT_EQ(ProblemLines(), 0u) << "the caller logs what done is told";
}

// A wrongly typed body costs "A" only its body, while the ad without a headline is dropped, so the
// turns run A, B, C and start again.
TEST_F(FeedAdsTest, EachLoadShowsTheFeedsNextAdAndItsWarningsAreLoggedOnce) {
    Serve(FeedRequest, R"({"ads": [{"headline": "A", "body": 3}, {"headline": "B"}, {"body": "none"},
                                   {"headline": "C"}]})");
    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i) {
        Load();
        // None of these ads has pictures, so the load ends with the feed's answer and one poll is
        // enough.
        Poll();
    }
    // Two loads under way at once take the turns in the order they started.
    Load();
    Load();
    Poll();
    for (const Answer& answer : answers) {
        ASSERT_TRUE(answer.Ad) << answer.Error;
        shown.push_back(answer.Ad->Headline);
    }
    // Four single loads show A, B, C, A; the two that overlap go on with B and C.
    EXPECT_EQ(shown, (std::vector<std::string>{"A", "B", "C", "A", "B", "C"}));
    const std::vector<LogLine> lines = log.Take();
    ASSERT_EQ(lines.size(), 2u) << "one line per fault of the feed, not one per load";
    EXPECT_EQ(lines[0].Text, "ad feed " + std::string(FeedRequest) + ": ads[0]: \"body\" is not a string");
    // The index counts places in the feed as written, not among the ads that are left.
    EXPECT_EQ(lines[1].Text, "ad feed " + std::string(FeedRequest) + ": ads[2]: has no headline; left out");
}

// Cancels at two stages: before the feed has come, and with two pictures stored and the third
// under way.
TEST_F(FeedAdsTest, ACancelledLoadNeverAnswersAndReleasesWhatArrived) {
    ServeTea();
    const NativeAdLoadId early = Load();
    ads->CancelLoad(early);
    Poll(3);
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(http.PendingCount(), 0u);

    http.Fake.ClearRules();
    Serve(FeedRequest, TeaFeed);
    Serve(IconUrl, Png);
    Serve(ImageUrl, Jpeg, /*delayPolls=*/5);
    Serve(AdChoicesUrl, Png);
    const NativeAdLoadId halfway = Load();
    // The feed, the icon and the ad-choices picture are in; the image would come at poll 7.
    Poll(2);
    EXPECT_EQ(resources.MemorySpriteCount(), 2u);
    ads->CancelLoad(halfway);
    // A second cancel and an id that was never given out must both do nothing.
    ads->CancelLoad(halfway);
    ads->CancelLoad(12345);
    // Checked before any further poll, so the release has to happen inside CancelLoad.
    EXPECT_EQ(resources.MemorySpriteCount(), 0u);
    EXPECT_EQ(http.PendingCount(), 0u) << "the image's download is cancelled too";
    // Goes past poll 7, when the image would have ended the load.
    Poll(8);
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(ads->LoadsInFlight(), 0u);
}

// Destroying the source must clear up both an ad already handed out and a load still under way.
TEST_F(FeedAdsTest, GoingTheSourceCancelsItsLoadsAndReleasesEverySprite) {
    Serve(FeedRequest, TeaFeed);
    Serve(IconUrl, Png);
    Serve(ImageUrl, Jpeg, /*delayPolls=*/3);
    Serve(AdChoicesUrl, Png);
    Load();
    // One poll for the feed and four for the image, delayed by three, so the first ad arrives on
    // the last of these.
    Poll(5);
    ASSERT_EQ(answers.size(), 1u);
    Load();
    Poll(2); // the second ad's icon and ad-choices picture are in, its image is not
    // Three sprites of the delivered ad plus two of the load still waiting.
    EXPECT_EQ(resources.MemorySpriteCount(), 5u);

    ads.reset();
    EXPECT_EQ(resources.MemorySpriteCount(), 0u);
    EXPECT_EQ(http.PendingCount(), 0u);
    Poll(5);
    EXPECT_EQ(answers.size(), 1u);
}

// After calling done the source may no longer exist, so it must not touch its own members from
// there on, and the other load must not be answered.
TEST_F(FeedAdsTest, ADoneMayEndTheSourceThatCallsIt) {
    ServeTea();
    ads->LoadNativeAd("native dialogs", [this](NativeAdHandle ad, const std::string&) {
        answers.push_back({ad, ""});
        // Comes after the answer is stored and ends the source from inside its own call.
        ads.reset();
    });
    Load(); // still waiting when the source goes
    Poll(3);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(resources.MemorySpriteCount(), 0u);
    EXPECT_EQ(http.PendingCount(), 0u);
}

// With no address worth asking, done is called inside LoadNativeAd, so no test step polls here.
TEST_F(FeedAdsTest, WithoutAnHttpFeedEveryLoadFailsAtOnce) {
    struct Case {
        const char* FeedUrl;
        const char* Error;
    };
    const Case cases[] = {
        {"", "no ad feed is set"},
        {"  ", "no ad feed is set"},
        {"ftp://ads.example/feed.json", "the ad feed address \"ftp://ads.example/feed.json\" is not http(s)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.FeedUrl);
        answers.clear();
        AdsConfig settings;
        settings.FeedUrl = c.FeedUrl;
        // The source was already set up by the fixture; a second Initialize replaces that address
        // with the one of the case.
        ads->Initialize(settings);
        Load();
        ASSERT_EQ(answers.size(), 1u) << "answered inside the call";
        EXPECT_FALSE(answers[0].Ad);
        EXPECT_EQ(answers[0].Error, c.Error);
    }
    // A source that was never initialized answers like one whose address is blank.
    FeedAds fresh(http, resources);
    fresh.LoadNativeAd("unit", [this](NativeAdHandle ad, const std::string& error) { answers.push_back({ad, error}); });
    EXPECT_EQ(answers.back().Error, "no ad feed is set");
    // Covers every load of this test: no bad address ever reached http.
    EXPECT_TRUE(http.Requests.empty());

    EXPECT_FALSE(fresh.Muted());
    fresh.SetMuted(true);
    EXPECT_TRUE(fresh.Muted());
    fresh.SetMuted(false);
    EXPECT_FALSE(fresh.Muted());
}

} // namespace
} // namespace corvella
