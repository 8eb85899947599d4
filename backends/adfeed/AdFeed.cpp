#include "backends/adfeed/AdFeed.h"

#include "base/TextForms.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace corvella {

namespace {

using Json = nlohmann::json;

// The feed's own shape is four levels deep; anything nested far deeper is dropped while it
// is read, so a hostile feed cannot build a deep tree.
constexpr int MaxDepth = 16;
// Longer addresses are no sane link or picture, and would only bloat the log.
constexpr size_t MaxAddressBytes = 2048;
// How much of a refused value a warning quotes.
constexpr size_t QuotedBytes = 60;

bool IsAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsAsciiSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsAsciiSpace(text.back())) text.remove_suffix(1);
    return text;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (Lower(text[i]) != prefix[i]) return false;
    }
    return true;
}

// The length of a leading "http://" or "https://"; 0 when there is none.
size_t HttpSchemeLength(std::string_view text) {
    if (StartsWithNoCase(text, "http://")) return 7;
    if (StartsWithNoCase(text, "https://")) return 8;
    return 0;
}

// Blanks and control characters end an address in most readers, and a backslash is a
// folder separator to some servers: none belongs in an address we fetch or open.
bool HasBadCharacter(std::string_view text) {
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F || c == '\\') return true;
    }
    return false;
}

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whether the reference starts with a scheme ("data:", "file:", "javascript:"…).
bool HasScheme(std::string_view text) {
    if (text.empty() || !IsAlpha(text.front())) return false;
    for (char c : text) {
        if (c == ':') return true;
        if (!IsAlpha(c) && !IsDigit(c) && c != '+' && c != '-' && c != '.') return false;
    }
    return false;
}

std::string CutUtf8(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    size_t end = maxBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end; // not inside a character
    return std::string(text.substr(0, end));
}

std::string Quoted(std::string_view text) {
    std::string shown = CutUtf8(text, QuotedBytes);
    const bool cut = shown.size() < text.size();
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    return "\"" + shown + (cut ? "…\"" : "\"");
}

// A text as the game shows it: control characters as spaces (a body keeps its line
// breaks), no blanks around it, at most maxBytes long.
std::string CleanText(std::string_view raw, size_t maxBytes, bool keepLineBreaks) {
    std::string text(raw);
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && !(keepLineBreaks && c == '\n')) || byte == 0x7F) c = ' ';
    }
    return std::string(Trimmed(CutUtf8(Trimmed(text), maxBytes)));
}

// The address relative picture references are found under: the feed's address up to the
// last '/' of its path, without query or fragment. Empty when the feed is not http(s).
std::string FeedFolder(std::string_view feedUrl) {
    feedUrl = Trimmed(feedUrl);
    if (!IsHttpAddress(feedUrl)) return {};
    const std::string_view address = feedUrl.substr(0, feedUrl.find_first_of("?#"));
    const size_t path = address.find('/', HttpSchemeLength(address));
    if (path == std::string_view::npos) return std::string(address) + "/";
    return std::string(address.substr(0, address.rfind('/') + 1));
}

// A path segment that climbs a folder, also when its dots are percent-encoded.
bool IsParentSegment(std::string_view segment) {
    int dots = 0;
    while (!segment.empty()) {
        if (segment.front() == '.') {
            segment.remove_prefix(1);
        } else if (segment.size() >= 3 && segment[0] == '%' && segment[1] == '2' && Lower(segment[2]) == 'e') {
            segment.remove_prefix(3);
        } else {
            return false;
        }
        ++dots;
    }
    return dots == 2;
}

// "%2F" or "%5C": a server that decodes before it looks for ".." would climb with them.
bool HasEncodedSeparator(std::string_view path) {
    for (size_t at = path.find('%'); at != std::string_view::npos && at + 2 < path.size();
         at = path.find('%', at + 1)) {
        const char high = path[at + 1];
        const char low = Lower(path[at + 2]);
        if ((high == '2' && low == 'f') || (high == '5' && low == 'c')) return true;
    }
    return false;
}

class AdReader {
public:
    AdReader(const Json& object, size_t position, const std::string& feedFolder, std::vector<std::string>& out)
        : ad(object), index(position), folder(feedFolder), warnings(out) {}

    // The ad, or nothing (with the reason in leftOut) when it has no headline.
    std::optional<AdFeedEntry> Read(std::string& leftOut) {
        AdFeedEntry entry;
        entry.Headline = Text(Member(ad, "headline"), "headline", AdFeedEntry::MaxHeadlineBytes, false);
        if (entry.Headline.empty()) {
            leftOut = Prefix() + "has no headline; left out";
            warnings.push_back(leftOut);
            return std::nullopt;
        }
        entry.Body = Text(Member(ad, "body"), "body", AdFeedEntry::MaxBodyBytes, true);
        entry.Advertiser = Text(Member(ad, "advertiser"), "advertiser", AdFeedEntry::MaxAdvertiserBytes, false);
        entry.CallToAction = Text(Member(ad, "callToAction"), "callToAction", AdFeedEntry::MaxCallToActionBytes, false);
        entry.Link = Link(Member(ad, "link"), "link");
        entry.Icon = Picture(Member(ad, "icon"), "icon");
        ReadImages(entry);
        ReadAdChoices(entry);
        return entry;
    }

private:
    std::string Prefix() const { return "ads[" + std::to_string(index) + "]: "; }

    void Warn(std::string_view member, std::string_view what) {
        warnings.push_back(Prefix() + "\"" + std::string(member) + "\" " + std::string(what));
    }

    // The member's value; null when it is absent or null.
    static const Json* Member(const Json& object, const char* key) {
        auto found = object.find(key);
        if (found == object.end() || found->is_null()) return nullptr;
        return &*found;
    }

    // The value as a string; null (warned of) when it is of another type.
    const std::string* String(const Json* value, std::string_view member) {
        if (!value) return nullptr;
        if (!value->is_string()) {
            Warn(member, "is not a string");
            return nullptr;
        }
        return value->get_ptr<const std::string*>();
    }

    std::string Text(const Json* value, std::string_view member, size_t maxBytes, bool keepLineBreaks) {
        const std::string* text = String(value, member);
        return text ? CleanText(*text, maxBytes, keepLineBreaks) : std::string();
    }

    std::string Link(const Json* value, std::string_view member) {
        const std::string* text = String(value, member);
        if (!text) return {};
        const std::string_view link = Trimmed(*text);
        if (link.empty()) return {};
        if (link.size() > MaxAddressBytes) {
            Warn(member, "is longer than " + std::to_string(MaxAddressBytes) + " bytes");
            return {};
        }
        if (!IsHttpAddress(link)) {
            Warn(member, Quoted(link) + " is not an absolute http(s) address");
            return {};
        }
        return std::string(link);
    }

    std::string Picture(const Json* value, std::string_view member) {
        const std::string* text = String(value, member);
        if (!text) return {};
        const std::string_view reference = Trimmed(*text);
        if (reference.empty()) return {};
        std::string why;
        std::string address = Resolve(reference, why);
        if (address.empty()) Warn(member, Quoted(reference) + " " + why);
        return address;
    }

    // The picture's absolute address; empty, with the reason in why, when the reference
    // is not an http(s) address or a path inside the feed's folder.
    std::string Resolve(std::string_view reference, std::string& why) const {
        if (reference.size() > MaxAddressBytes) {
            why = "is longer than " + std::to_string(MaxAddressBytes) + " bytes";
            return {};
        }
        if (HttpSchemeLength(reference) > 0) {
            if (IsHttpAddress(reference)) return std::string(reference);
            why = "is not a usable http(s) address";
            return {};
        }
        if (HasScheme(reference)) {
            why = "is neither an http(s) address nor a path in the feed's folder";
            return {};
        }
        if (HasBadCharacter(reference)) {
            why = "has a blank, a control character or a backslash";
            return {};
        }
        if (reference.front() == '/') {
            why = "leaves the feed's folder";
            return {};
        }
        const size_t pathEnd = reference.find_first_of("?#");
        std::string_view path = reference.substr(0, pathEnd);
        std::string_view query = pathEnd == std::string_view::npos ? std::string_view() : reference.substr(pathEnd);
        query = query.substr(0, query.find('#')); // a fragment is never sent
        if (HasEncodedSeparator(path)) {
            why = "has an encoded slash or backslash";
            return {};
        }
        std::string kept;
        while (true) {
            const size_t slash = path.find('/');
            const std::string_view segment = path.substr(0, slash);
            if (IsParentSegment(segment)) {
                why = "leaves the feed's folder";
                return {};
            }
            if (segment != "." && (!segment.empty() || slash != std::string_view::npos)) {
                kept += segment;
                if (slash != std::string_view::npos) kept += '/';
            }
            if (slash == std::string_view::npos) break;
            path.remove_prefix(slash + 1);
        }
        if (kept.empty() || kept.back() == '/') {
            why = "names no file";
            return {};
        }
        if (folder.empty()) {
            why = "is a path, and the feed has no http(s) address to find it under";
            return {};
        }
        std::string address = folder + kept + std::string(query);
        if (address.size() > MaxAddressBytes) {
            why = "gives an address longer than " + std::to_string(MaxAddressBytes) + " bytes";
            return {};
        }
        return address;
    }

    void ReadImages(AdFeedEntry& entry) {
        const Json* images = Member(ad, "images");
        if (!images) return;
        if (!images->is_array()) {
            Warn("images", "is not an array");
            return;
        }
        for (size_t i = 0; i < images->size(); ++i) {
            const std::string member = "images[" + std::to_string(i) + "]";
            std::string address = Picture(&(*images)[i], member);
            if (!address.empty()) entry.Images.push_back(std::move(address));
        }
    }

    void ReadAdChoices(AdFeedEntry& entry) {
        const Json* choices = Member(ad, "adChoices");
        if (!choices) return;
        if (!choices->is_object()) {
            Warn("adChoices", "is not an object");
            return;
        }
        entry.AdChoicesImage = Picture(Member(*choices, "image"), "adChoices.image");
        entry.AdChoicesLink = Link(Member(*choices, "link"), "adChoices.link");
    }

    const Json& ad;
    size_t index;
    const std::string& folder;
    std::vector<std::string>& warnings;
};

bool IsUnreserved(char c) { return IsAlpha(c) || IsDigit(c) || c == '-' || c == '.' || c == '_' || c == '~'; }

std::string PercentEncoded(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string encoded;
    for (char c : text) {
        if (IsUnreserved(c)) {
            encoded += c;
        } else {
            const auto byte = static_cast<unsigned char>(c);
            encoded += '%';
            encoded += hex[byte >> 4];
            encoded += hex[byte & 0x0F];
        }
    }
    return encoded;
}

} // namespace

bool IsHttpAddress(std::string_view text) {
    const size_t start = HttpSchemeLength(text);
    if (start == 0 || HasBadCharacter(text) || !TextForms::IsWholeUtf8(text)) return false;
    const std::string_view authority = text.substr(start, text.find_first_of("/?#", start) - start);
    const size_t user = authority.rfind('@');
    const std::string_view host = user == std::string_view::npos ? authority : authority.substr(user + 1);
    return !host.empty() && host.front() != ':';
}

AdFeed ParseAdFeed(std::string_view text, std::string_view feedUrl) {
    AdFeed feed;
    // No exceptions: the browser build cannot catch them.
    const Json::parser_callback_t keepShallow = [](int depth, Json::parse_event_t event, Json&) {
        const bool opens = event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
        return !opens || depth <= MaxDepth;
    };
    const Json document = Json::parse(text.begin(), text.end(), keepShallow, /*allow_exceptions=*/false);
    if (document.is_discarded()) {
        feed.Error = "not JSON";
        return feed;
    }
    if (!document.is_object()) {
        feed.Error = "not a JSON object";
        return feed;
    }
    auto ads = document.find("ads");
    if (ads == document.end() || !ads->is_array()) {
        feed.Error = "no \"ads\" array";
        return feed;
    }

    const std::string folder = FeedFolder(feedUrl);
    std::string firstLeftOut;
    for (size_t i = 0; i < ads->size(); ++i) {
        const Json& ad = (*ads)[i];
        std::string leftOut;
        if (!ad.is_object()) {
            leftOut = "ads[" + std::to_string(i) + "] is not an object; left out";
            feed.Warnings.push_back(leftOut);
        } else if (std::optional<AdFeedEntry> entry = AdReader(ad, i, folder, feed.Warnings).Read(leftOut)) {
            feed.Ads.push_back(std::move(*entry));
        }
        if (firstLeftOut.empty()) firstLeftOut = leftOut;
    }
    if (feed.Ads.empty()) {
        feed.Error = ads->empty() ? std::string("no ads") : "no usable ad (" + firstLeftOut + ")";
    }
    return feed;
}

std::string AdFeedRequestUrl(std::string_view feedUrl, std::string_view unitId) {
    feedUrl = Trimmed(feedUrl);
    std::string url(feedUrl.substr(0, feedUrl.find('#')));
    if (url.find('?') == std::string::npos) {
        url += '?';
    } else if (url.back() != '?' && url.back() != '&') {
        url += '&';
    }
    return url + "unit=" + PercentEncoded(unitId);
}

} // namespace corvella
