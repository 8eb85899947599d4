// The ad feed, which any server the settings name may write: the input is the feed's
// address on its first line and the feed's text after it. Whatever reads must be what the
// game can show and fetch — short clean texts, links and pictures only at http(s)
// addresses — and written back as a feed of absolute addresses it must read the same,
// with nothing to warn of. The unit in the feed's request must decode back to itself.

#include "FuzzInput.h"

#include "backends/adfeed/AdFeed.h"
#include "base/TextForms.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using namespace corvella;

// The limit counts bytes, not characters. With lineBreaks set only '\n' gets through; tabs, '\r'
// and other control bytes still fail. An empty text passes, which is why CheckEntry asks for a
// headline separately.
bool IsCleanText(const std::string& text, size_t maxBytes, bool lineBreaks) {
    if (text.size() > maxBytes || !TextForms::IsWholeUtf8(text)) return false;
    for (char c : text) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and count as below 0x20
        // without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && !(lineBreaks && c == '\n')) || byte == 0x7F) return false;
    }
    auto blank = [](char c) { return c == ' ' || c == '\n'; };
    // The empty test must come first: front() and back() are undefined on an empty string.
    return text.empty() || (!blank(text.front()) && !blank(text.back()));
}

void CheckEntry(const AdFeedEntry& ad) {
    fuzz::Require(!ad.Headline.empty(), "every ad has a headline");
    fuzz::Require(IsCleanText(ad.Headline, AdFeedEntry::MaxHeadlineBytes, false), "a headline is clean", ad.Headline);
    fuzz::Require(IsCleanText(ad.Body, AdFeedEntry::MaxBodyBytes, true), "a body is clean", ad.Body);
    fuzz::Require(IsCleanText(ad.Advertiser, AdFeedEntry::MaxAdvertiserBytes, false), "an advertiser is clean",
                  ad.Advertiser);
    fuzz::Require(IsCleanText(ad.CallToAction, AdFeedEntry::MaxCallToActionBytes, false), "a call to action is clean",
                  ad.CallToAction);
    for (const std::string* link : {&ad.Link, &ad.AdChoicesLink}) {
        fuzz::Require(link->empty() || IsHttpAddress(*link), "a link is an http(s) address", *link);
    }
    // Icon and AdChoicesImage may be empty and are then left out; entries of Images get no such
    // allowance, so each must be an address.
    std::vector<std::string> pictures = ad.Images;
    if (!ad.Icon.empty()) pictures.push_back(ad.Icon);
    if (!ad.AdChoicesImage.empty()) pictures.push_back(ad.AdChoicesImage);
    for (const std::string& picture : pictures) {
        fuzz::Require(IsHttpAddress(picture), "a picture is at an http(s) address", picture);
    }
}

// Gives the JSON form of an ad, leaving out empty members. It serves both as input for the second
// parse and as the form SameEntries compares, so a field of AdFeedEntry not written here is
// neither carried over nor compared.
nlohmann::json Written(const AdFeedEntry& ad) {
    nlohmann::json written = {{"headline", ad.Headline}};
    auto put = [&](const char* key, const std::string& value) {
        if (!value.empty()) written[key] = value;
    };
    put("body", ad.Body);
    put("advertiser", ad.Advertiser);
    put("callToAction", ad.CallToAction);
    put("link", ad.Link);
    put("icon", ad.Icon);
    if (!ad.Images.empty()) written["images"] = ad.Images;
    nlohmann::json choices = nlohmann::json::object();
    if (!ad.AdChoicesImage.empty()) choices["image"] = ad.AdChoicesImage;
    if (!ad.AdChoicesLink.empty()) choices["link"] = ad.AdChoicesLink;
    if (!choices.empty()) written["adChoices"] = choices;
    return written;
}

// Order counts: ads are compared position by position.
bool SameEntries(const std::vector<AdFeedEntry>& a, const std::vector<AdFeedEntry>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (Written(a[i]) != Written(b[i])) return false;
    }
    return true;
}

// Lowercase digits give -1 like any other character, so CheckRequest accepts "%2F" but not "%2f".
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The unit as the request's last parameter gives it back; every byte not left as it is
// is written as %XX.
void CheckRequest(std::string_view feedUrl, std::string_view unit) {
    const std::string request = AdFeedRequestUrl(feedUrl, unit);
    // The search runs from the end because the feed's address may itself contain "unit=". An
    // encoded unit cannot, since its '=' would be written %3D.
    const size_t at = request.rfind("unit=");
    fuzz::Require(at != std::string::npos, "the request names the unit", request);
    std::string decoded;
    for (size_t i = at + 5; i < request.size(); ++i) {
        const char c = request[i];
        if (c != '%') {
            const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                    c == '-' || c == '.' || c == '_' || c == '~';
            fuzz::Require(unreserved, "the unit is percent-encoded", request);
            decoded += c;
            continue;
        }
        // The length test comes first and keeps both digit reads inside the request.
        fuzz::Require(i + 2 < request.size() && HexValue(request[i + 1]) >= 0 && HexValue(request[i + 2]) >= 0,
                      "a percent sign starts two hex digits", request);
        // For "%2F" this is 2 * 16 + 15 = 47, the character '/'. The loop's own ++i then completes
        // the step over three characters.
        decoded += static_cast<char>(HexValue(request[i + 1]) * 16 + HexValue(request[i + 2]));
        i += 2;
    }
    fuzz::Require(decoded == unit, "the unit decodes back to itself", request);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // With two parts at most, only the first line break cuts, so the feed's text keeps its own.
    // Split returns at least one part, so parts[0] exists even for empty input.
    const std::vector<std::string_view> parts = fuzz::Split(fuzz::AsText(data, size), "\n", 2);
    const std::string_view feedUrl = parts[0];
    const std::string_view text = parts.size() > 1 ? parts[1] : std::string_view();
    // The unit is borrowed from the feed's first 64 bytes, or fewer, so arbitrary bytes reach the
    // encoding.
    CheckRequest(feedUrl, text.substr(0, 64));

    const AdFeed feed = ParseAdFeed(text, feedUrl);
    fuzz::Require(feed.Error.empty() == !feed.Ads.empty(), "a feed is refused exactly when it has no ad", feed.Error);
    for (const AdFeedEntry& ad : feed.Ads) CheckEntry(ad);
    if (feed.Ads.empty()) return 0;

    nlohmann::json written = {{"ads", nlohmann::json::array()}};
    for (const AdFeedEntry& ad : feed.Ads) written["ads"].push_back(Written(ad));
    // By default dump() throws on invalid UTF-8; CheckEntry has already required the four text
    // members to be whole.
    const std::string writtenText = written.dump();
    const AdFeed again = ParseAdFeed(writtenText, feedUrl);
    // The detail argument is evaluated even when the property holds, so front() needs the guard
    // against an empty list.
    fuzz::Require(again.Warnings.empty(), "a feed written back has nothing to warn of",
                  again.Warnings.empty() ? std::string_view() : std::string_view(again.Warnings.front()));
    fuzz::Require(SameEntries(feed.Ads, again.Ads), "a feed written back reads the same", writtenText);
    return 0;
}
