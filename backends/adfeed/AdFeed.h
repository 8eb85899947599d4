#pragma once
// The ad feed's text read into ads, with no I/O: a JSON object whose "ads" array holds one
// object per ad. Every member of an ad is optional; one of the wrong type counts as absent
// and is named in a warning. Texts are trimmed, their control characters made spaces and
// cut to a length on a UTF-8 boundary; links must be absolute http(s) addresses; picture
// references are absolute http(s) addresses or paths inside the feed's own folder, given
// back as absolute addresses. An ad without a headline is left out.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace corvella {

struct AdFeedEntry {
    static constexpr size_t MaxHeadlineBytes = 90;
    static constexpr size_t MaxBodyBytes = 300;
    static constexpr size_t MaxAdvertiserBytes = 60;
    static constexpr size_t MaxCallToActionBytes = 30;

    std::string Headline; // never empty
    std::string Body;
    std::string Advertiser;
    std::string CallToAction;
    std::string Link;                // absolute http(s); empty: none
    std::string Icon;                // absolute http(s) address of a picture; empty: none
    std::vector<std::string> Images; // the same, in feed order
    std::string AdChoicesImage;
    std::string AdChoicesLink;
};

struct AdFeed {
    std::vector<AdFeedEntry> Ads;      // in feed order; not empty when Error is empty
    std::vector<std::string> Warnings; // what was left out and why ("ad 2: \"body\" is not a string")
    std::string Error;                 // not empty: the feed is unusable ("no \"ads\" array")
};

// Reads a feed served at feedUrl, whose folder relative picture references are found in.
AdFeed ParseAdFeed(std::string_view text, std::string_view feedUrl);

// The feed's address asked for one ad unit: the unit as the query parameter "unit",
// percent-encoded, after any query the address has already; a fragment is left off.
std::string AdFeedRequestUrl(std::string_view feedUrl, std::string_view unitId);

// Whether the text is an absolute http or https address with a host and no blank, control
// character, backslash or broken UTF-8 in it.
bool IsHttpAddress(std::string_view text);

} // namespace corvella
