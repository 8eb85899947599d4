/*
 * Keeps response headers under lower-cased names and lowers the name again on lookup, so
 * "Content-Type" finds "content-type".
 */
#include "engine/Http.h"

#include <algorithm>
#include <cctype>

namespace corvella {

namespace {

std::string Lower(std::string text) {
    // Taking unsigned char matters: std::tolower is undefined for negative values other than EOF.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

std::string HttpResponse::Header(const std::string& name) const {
    auto found = Headers.find(Lower(name));
    return found == Headers.end() ? std::string() : found->second;
}

void HttpResponse::SetHeader(const std::string& name, std::string value) { Headers[Lower(name)] = std::move(value); }

} // namespace corvella
