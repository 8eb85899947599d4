#pragma once
// What the fuzz targets share: the input as text, the input cut into parts, and the check
// that turns a broken property into a crash, so libFuzzer keeps the input that broke it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace corvella::fuzz {

inline std::string_view AsText(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

// The pieces between any of the separator characters, empty pieces included; at most
// `maxParts`, the last one holding the rest of the text with its separators.
inline std::vector<std::string_view> Split(std::string_view text, std::string_view separators,
                                           size_t maxParts = SIZE_MAX) {
    std::vector<std::string_view> parts;
    for (;;) {
        const size_t at = parts.size() + 1 < maxParts ? text.find_first_of(separators) : std::string_view::npos;
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

// A property every input must keep. A failure is reported like a crash: the message, then
// abort(), which libFuzzer answers by writing out the input.
inline void Require(bool holds, const char* property, std::string_view detail = {}) {
    if (holds) return;
    std::fprintf(stderr, "fuzz property broken: %s\n", property);
    constexpr size_t Shown = 400;
    if (!detail.empty())
        std::fprintf(stderr, "  %.*s\n", static_cast<int>(std::min(detail.size(), Shown)), detail.data());
    std::abort();
}

} // namespace corvella::fuzz
