/*
 * Pins down how ParseAdFeed turns feed text and the feed's address into ads, warnings and an
 * error, and how AdFeedRequestUrl adds the unit to an address. Two levels of failure run through
 * the tests: a feed with no usable ad has an Error and no ads, while a bad member costs only
 * itself and leaves a warning. Tests with a table of cases name the current one through
 * SCOPED_TRACE.
 */
#include "backends/adfeed/AdFeed.h"
#include "base/TextForms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvella {
namespace {

// Relative pictures resolve against the folder feeds/main/ on this server; the file name, query
// and fragment are there to show that they play no part.
constexpr const char* FeedUrl = "https://ads.example/feeds/main/ads.json?v=2#top";

bool AnyContains(const std::vector<std::string>& lines, const std::string& fragment) {
    for (const std::string& line : lines) {
        if (line.find(fragment) != std::string::npos) return true;
    }
    return false;
}

// One ad with `members` (JSON text inside its braces) and a headline unless it names one.
AdFeed ParseOne(const std::string& members) {
    // A plain text search is enough for the short members passed here. An ad without a headline
    // would be left out, so one is put in front: "body": 3 becomes "headline": "Tea", "body": 3.
    // Empty members add no comma, which would break the JSON.
    const bool named = members.find("\"headline\"") != std::string::npos;
    const std::string ad = "{" + std::string(named ? "" : "\"headline\": \"Tea\"") +
                           (named || members.empty() ? "" : ", ") + members + "}";
    return ParseAdFeed("{\"ads\": [" + ad + "]}", FeedUrl);
}

TEST(AdFeedTest, AFullAdReadsWithItsPicturesFoundBesideTheFeed) {
    const AdFeed feed = ParseAdFeed(R"({"ads": [
        {"headline": "Lantern Tea", "body": "Slow-steeped,\nshipped fresh.", "advertiser": "Lantern Tea Co.",
         "callToAction": "Shop now", "link": "https://example.org/tea", "icon": "tea_icon.png",
         "images": ["img/tea_main.png", "https://cdn.example/other.jpg"],
         "adChoices": {"image": "./adchoices.png?size=2", "link": "https://example.org/adchoices"},
         "futureMember": [1, 2, 3]},
        {"headline": "Second"}]})",
                                    FeedUrl);
    ASSERT_EQ(feed.Error, "");
    // The message is built only on failure, so front() is not reached on an empty list.
    // futureMember shows that an unknown member brings no warning.
    EXPECT_TRUE(feed.Warnings.empty()) << feed.Warnings.front();
    ASSERT_EQ(feed.Ads.size(), 2u);
    const AdFeedEntry& ad = feed.Ads[0];
    EXPECT_EQ(ad.Headline, "Lantern Tea");
    EXPECT_EQ(ad.Body, "Slow-steeped,\nshipped fresh.");
    EXPECT_EQ(ad.Advertiser, "Lantern Tea Co.");
    EXPECT_EQ(ad.CallToAction, "Shop now");
    EXPECT_EQ(ad.Link, "https://example.org/tea");
    // Relative names gain the feed's folder, a leading ./ disappears, a picture's own query stays,
    // and an address on another server is taken as written.
    EXPECT_EQ(ad.Icon, "https://ads.example/feeds/main/tea_icon.png");
    EXPECT_EQ(ad.Images, (std::vector<std::string>{"https://ads.example/feeds/main/img/tea_main.png",
                                                   "https://cdn.example/other.jpg"}));
    EXPECT_EQ(ad.AdChoicesImage, "https://ads.example/feeds/main/adchoices.png?size=2");
    EXPECT_EQ(ad.AdChoicesLink, "https://example.org/adchoices");
    EXPECT_EQ(feed.Ads[1].Headline, "Second");
    EXPECT_TRUE(feed.Ads[1].Icon.empty() && feed.Ads[1].Images.empty() && feed.Ads[1].Link.empty());
}

TEST(AdFeedTest, AnUnusableFeedSaysWhy) {
    struct Case {
        const char* Text;
        const char* Error;
    };
    // Ordered from the outside in: the text, its top level, the ads member, then the entries. When
    // no entry is usable, the error quotes the first entry's reason only, as with 7 followed by an
    // ad without a headline. In the last case the escapes become a newline and a tab, so the
    // headline is blank and counts as missing.
    const Case cases[] = {
        {"", "not JSON"},
        {"<html>busy</html>", "not JSON"},
        {R"({"ads": [{"headline": "cut)", "not JSON"},
        {"\"ads\"", "not a JSON object"},
        {"[]", "not a JSON object"},
        {"{}", "no \"ads\" array"},
        {R"({"ads": {"headline": "Tea"}})", "no \"ads\" array"},
        {R"({"ads": []})", "no ads"},
        {R"({"ads": [{}]})", "no usable ad (ads[0]: has no headline; left out)"},
        {R"({"ads": [7, {"body": "x"}]})", "no usable ad (ads[0] is not an object; left out)"},
        {R"({"ads": [{"headline": 12}]})", "no usable ad (ads[0]: has no headline; left out)"},
        {R"({"ads": [{"headline": " \n\t "}]})", "no usable ad (ads[0]: has no headline; left out)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        const AdFeed feed = ParseAdFeed(c.Text, FeedUrl);
        EXPECT_EQ(feed.Error, c.Error);
        EXPECT_TRUE(feed.Ads.empty());
    }

    // Nesting far past the feed's own shape is dropped while it is read, not built.
    const std::string deep =
        R"({"ads": [{"headline": "Deep", "extra": )" + std::string(100000, '[') + std::string(100000, ']') + "}]}";
    // The brackets balance, so the text is valid JSON; a parser that recursed once for each of the
    // 100000 levels could run out of stack. The unknown member is dropped and its ad stays.
    const AdFeed feed = ParseAdFeed(deep, FeedUrl);
    EXPECT_EQ(feed.Error, "");
    ASSERT_EQ(feed.Ads.size(), 1u);
}

TEST(AdFeedTest, AMemberOfTheWrongTypeIsAbsentAndNamedInAWarning) {
    struct Case {
        const char* Members;
        const char* Warning;
    };
    const Case cases[] = {
        {R"("body": 3)", "ads[0]: \"body\" is not a string"},
        {R"("advertiser": ["Tea Co."])", "ads[0]: \"advertiser\" is not a string"},
        {R"("callToAction": true)", "ads[0]: \"callToAction\" is not a string"},
        {R"("link": {"url": "https://example.org"})", "ads[0]: \"link\" is not a string"},
        {R"("icon": 1)", "ads[0]: \"icon\" is not a string"},
        {R"("images": "tea.png")", "ads[0]: \"images\" is not an array"},
        {R"("images": ["a.png", 5, "b.png"])", "ads[0]: \"images[1]\" is not a string"},
        {R"("adChoices": "adchoices.png")", "ads[0]: \"adChoices\" is not an object"},
        {R"("adChoices": {"image": false, "link": "https://example.org/c"})",
         "ads[0]: \"adChoices.image\" is not a string"},
        {R"("adChoices": {"link": 9})", "ads[0]: \"adChoices.link\" is not a string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Members);
        const AdFeed feed = ParseOne(c.Members);
        ASSERT_EQ(feed.Error, "");
        ASSERT_EQ(feed.Warnings.size(), 1u);
        EXPECT_EQ(feed.Warnings[0], c.Warning);
        const AdFeedEntry& ad = feed.Ads[0];
        EXPECT_EQ(ad.Headline, "Tea");
        // Images and AdChoicesLink are not in this list, as two cases keep good values there.
        EXPECT_TRUE(ad.Body.empty() && ad.Advertiser.empty() && ad.CallToAction.empty() && ad.Link.empty() &&
                    ad.Icon.empty() && ad.AdChoicesImage.empty());
    }
    // The good entries around a bad one stay, and null is simply absent.
    EXPECT_EQ(ParseOne(R"("images": ["a.png", 5, "b.png"])").Ads[0].Images.size(), 2u);
    EXPECT_EQ(ParseOne(R"("adChoices": {"image": false, "link": "https://example.org/c"})").Ads[0].AdChoicesLink,
              "https://example.org/c");
    EXPECT_TRUE(ParseOne(R"("body": null, "icon": null, "adChoices": null)").Warnings.empty());
}

TEST(AdFeedTest, TextsAreCutOnACharacterBoundaryAndHaveNoControlCharacters) {
    std::string euros;
    for (int i = 0; i < 40; ++i) euros += "\xE2\x82\xAC"; // three bytes each
    const std::string headline = "a" + euros;             // 121 bytes; 90 would end inside a euro sign
    std::string longBody(299, 'b');
    longBody += "\xC3\xA9"; // 301 bytes, the last character over the line
    const AdFeed feed =
        ParseOne("\"headline\": \"" + headline + "\", \"body\": \"" + longBody +
                 "\", \"advertiser\": \"  Tea\\u0000Co.\\t\", \"callToAction\": \"" + std::string(40, 'c') + "\"");
    ASSERT_EQ(feed.Error, "");
    const AdFeedEntry& ad = feed.Ads[0];
    // The limit is 90 bytes: 1 + 29 * 3 = 88 fits, and a thirtieth euro sign would end at 91, so
    // it goes as a whole.
    EXPECT_EQ(ad.Headline, "a" + euros.substr(0, 29 * 3));
    // The last character takes bytes 300 and 301; it is dropped whole rather than leaving half of
    // it.
    EXPECT_EQ(ad.Body, std::string(299, 'b'));
    EXPECT_EQ(ad.Advertiser, "Tea Co.");
    EXPECT_EQ(ad.CallToAction, std::string(30, 'c'));
    for (const std::string* text : {&ad.Headline, &ad.Body, &ad.Advertiser, &ad.CallToAction}) {
        EXPECT_TRUE(TextForms::IsWholeUtf8(*text)) << *text;
    }
    EXPECT_LE(ad.Headline.size(), AdFeedEntry::MaxHeadlineBytes);
    // CR and LF each become a space in a headline, hence two. A body keeps its LF and has only the
    // CR replaced.
    EXPECT_EQ(ParseOne(R"("headline": "One\r\nline", "body": "Two\r\nlines")").Ads[0].Headline, "One  line");
    EXPECT_EQ(ParseOne(R"("body": "Two\r\nlines")").Ads[0].Body, "Two \nlines");
}

TEST(AdFeedTest, LinksMustBeAbsoluteHttpAddresses) {
    struct Case {
        const char* Link;
        bool Kept;
    };
    const Case cases[] = {
        {"https://example.org/tea", true},
        {"HTTP://Example.org", true},
        {"  https://example.org/padded  ", true},
        {"https://example.org:8443/a?b=c#d", true},
        {"http://", false},
        {"https://:443/", false},
        {"https:///tea", false},
        {"ftp://example.org/tea", false},
        {"javascript:alert(1)", false},
        {"//example.org/tea", false},
        {"example.org/tea", false},
        {"https://example.org/a b", false},
        {"https://example.org/\\u0007", false},
        {"https://example.org\\\\evil", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Link);
        const AdFeed feed =
            ParseOne(std::string("\"link\": \"") + c.Link + "\", \"adChoices\": {\"link\": \"" + c.Link + "\"}");
        ASSERT_EQ(feed.Error, "");
        const AdFeedEntry& ad = feed.Ads[0];
        EXPECT_EQ(!ad.Link.empty(), c.Kept);
        EXPECT_EQ(!ad.AdChoicesLink.empty(), c.Kept);
        // The same text is used for link and for adChoices.link, so a refusal is counted twice.
        EXPECT_EQ(feed.Warnings.size(), c.Kept ? 0u : 2u);
        if (!c.Kept) {
            EXPECT_TRUE(AnyContains(feed.Warnings, "is not an absolute http(s) address"));
        }
    }
    // 3020 bytes of otherwise acceptable characters, so length alone rejects it.
    const std::string huge = "https://example.org/" + std::string(3000, 'a');
    EXPECT_TRUE(ParseOne("\"link\": \"" + huge + "\"").Ads[0].Link.empty());
}

TEST(AdFeedTest, PictureReferencesStayInHttpAndInsideTheFeedsFolder) {
    struct Case {
        const char* Feed;
        const char* Reference;
        const char* Address; // empty: dropped
    };
    // Slashes in the feed's query do not count towards its folder, and a feed without a path uses
    // the server's root. Parent steps in a relative reference are refused however written, %2e
    // being a dot, %2F a slash and %5c a backslash; even a/%2e%2E/icon.png goes, though it would
    // end inside the folder. The literal with \xFF is in two pieces because a hex escape runs on
    // over hex digits and would take in the a of ample.
    const Case cases[] = {
        {FeedUrl, "icon.png", "https://ads.example/feeds/main/icon.png"},
        {FeedUrl, "sub/dir/icon.png", "https://ads.example/feeds/main/sub/dir/icon.png"},
        {FeedUrl, "./a/./icon.png", "https://ads.example/feeds/main/a/icon.png"},
        {FeedUrl, "icon.png?w=2#frag", "https://ads.example/feeds/main/icon.png?w=2"},
        {FeedUrl, "http://cdn.example/x.png", "http://cdn.example/x.png"},
        {FeedUrl, "HTTPS://cdn.example/../x.png", "HTTPS://cdn.example/../x.png"}, // another server's own path
        {"https://ads.example", "icon.png", "https://ads.example/icon.png"},
        {"http://ads.example/feed?x=/y/z", "icon.png", "http://ads.example/icon.png"},
        {FeedUrl, "../icon.png", ""},
        {FeedUrl, "a/../../icon.png", ""},
        {FeedUrl, "a/%2e%2E/icon.png", ""},
        {FeedUrl, ".%2e/icon.png", ""},
        {FeedUrl, "a%2F..%2Ficon.png", ""},
        {FeedUrl, "a%5c..%5cicon.png", ""},
        {FeedUrl, "/root/icon.png", ""},
        {FeedUrl, "//other.example/icon.png", ""},
        {FeedUrl, "file:///etc/passwd", ""},
        {FeedUrl, "data:image/png;base64,iVBOR", ""},
        {FeedUrl, "javascript:alert(1)", ""},
        {FeedUrl, "https://", ""},
        {FeedUrl, "icon one.png", ""},
        {FeedUrl, "a\\\\icon.png", ""},
        {FeedUrl, "folder/", ""},
        {FeedUrl, "./", ""},
        {FeedUrl, "?only=query", ""},
        {"file:///srv/feed.json", "icon.png", ""}, // relative to a feed that is not http(s)
        {"https://ad\xFF\xFF"
         "ample/f",
         "icon.png", ""}, // a feed address that is not UTF-8
        {"", "icon.png", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Feed) + " + " + c.Reference);
        // One reference goes into three places, so each is held to the same rule and a refusal
        // gives three warnings.
        const std::string text = std::string(R"({"ads": [{"headline": "Tea", "icon": ")") + c.Reference +
                                 R"(", "images": [")" + c.Reference + R"("], "adChoices": {"image": ")" + c.Reference +
                                 R"("}}]})";
        const AdFeed feed = ParseAdFeed(text, c.Feed);
        ASSERT_EQ(feed.Error, "");
        const AdFeedEntry& ad = feed.Ads[0];
        EXPECT_EQ(ad.Icon, c.Address);
        EXPECT_EQ(ad.AdChoicesImage, c.Address);
        // A dropped picture leaves no empty string in Images.
        EXPECT_EQ(ad.Images, *c.Address ? std::vector<std::string>{c.Address} : std::vector<std::string>{});
        EXPECT_EQ(feed.Warnings.size(), *c.Address ? 0u : 3u);
        if (!*c.Address) {
            EXPECT_TRUE(AnyContains(feed.Warnings, "ads[0]: \"icon\" \""));
        }
    }
}

TEST(AdFeedTest, TheRequestCarriesTheUnitPercentEncoded) {
    struct Case {
        const char* Feed;
        const char* Unit;
        const char* Request;
    };
    // The separator follows the feed's address: ? when it has no query, & when it has one, none
    // after a trailing ? or &. Outer spaces and the fragment go, and an empty unit still gives
    // unit=. In the second case the space becomes %20, & %26, = %3D, / %2F and é its two UTF-8
    // bytes, %C3%A9, while the third shows _ . and ~ left as they are.
    const Case cases[] = {
        {"https://ads.example/feed.json", "native-dialogs", "https://ads.example/feed.json?unit=native-dialogs"},
        {"https://ads.example/feed.json?v=2", "a b&c=d/é",
         "https://ads.example/feed.json?v=2&unit=a%20b%26c%3Dd%2F%C3%A9"},
        {"https://ads.example/feed.json?", "u_1.~", "https://ads.example/feed.json?unit=u_1.~"},
        {"https://ads.example/feed.json?v=2&", "u", "https://ads.example/feed.json?v=2&unit=u"},
        {" https://ads.example/feed.json#part ", "", "https://ads.example/feed.json?unit="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Feed);
        EXPECT_EQ(AdFeedRequestUrl(c.Feed, c.Unit), c.Request);
    }
}

} // namespace
} // namespace corvella
