#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks).

#include <optional>
#include <string>
#include <string_view>

namespace corvella::Base64 {

std::string Encode(std::string_view bytes);
// Strict: the length is a multiple of 4, only the alphabet, padding only at the end, and
// the unused bits of the last group are zero. Anything else is none.
std::optional<std::string> Decode(std::string_view text);

} // namespace corvella::Base64
