/*
 * Converts bytes to Base64 text and back, treating three bytes as one 24-bit group of four 6-bit
 * digits. Encode looks digits up in the alphabet, and Decode uses the reverse table built from it
 * at compile time. Decode accepts just the form Encode writes, so a text that decodes encodes back
 * to itself.
 */
#include "persist/Base64.h"

#include <array>
#include <cstdint>

namespace corvella::Base64 {

namespace {

constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int8_t Invalid = -1;

constexpr std::array<int8_t, 256> MakeValues() {
    std::array<int8_t, 256> values{};
    for (auto& value : values) value = Invalid;
    for (int i = 0; i < 64; ++i) values[static_cast<unsigned char>(Alphabet[i])] = static_cast<int8_t>(i);
    return values;
}
constexpr std::array<int8_t, 256> Values = MakeValues();

} // namespace

std::string Encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // The casts keep bytes from 0x80 up from sign-extending over their neighbours. "Man" gives
        // 0x4D616E, digits 19, 22, 5 and 46, so "TWFu".
        const uint32_t group = uint32_t{static_cast<unsigned char>(bytes[i])} << 16 |
                               uint32_t{static_cast<unsigned char>(bytes[i + 1])} << 8 |
                               static_cast<unsigned char>(bytes[i + 2]);
        out.push_back(Alphabet[group >> 18 & 63]);
        out.push_back(Alphabet[group >> 12 & 63]);
        out.push_back(Alphabet[group >> 6 & 63]);
        out.push_back(Alphabet[group & 63]);
    }
    const size_t rest = bytes.size() - i;
    if (rest > 0) {
        uint32_t group = uint32_t{static_cast<unsigned char>(bytes[i])} << 16;
        if (rest == 2) group |= uint32_t{static_cast<unsigned char>(bytes[i + 1])} << 8;
        // One leftover byte fills two digits and two fill three: "M" becomes "TQ==" and "Ma"
        // becomes "TWE=".
        out.push_back(Alphabet[group >> 18 & 63]);
        out.push_back(Alphabet[group >> 12 & 63]);
        out.push_back(rest == 2 ? Alphabet[group >> 6 & 63] : '=');
        out.push_back('=');
    }
    return out;
}

std::optional<std::string> Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    size_t padding = 0;
    // A non-empty text has at least four characters here, so size() - 2 is in range.
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;

    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        const size_t digits = last ? 4 - padding : 4;
        uint32_t group = 0;
        for (size_t k = 0; k < 4; ++k) {
            int8_t value = 0;
            // Padding positions shift in zero; an "=" elsewhere is looked up and fails as Invalid.
            if (k < digits) {
                value = Values[static_cast<unsigned char>(text[i + k])];
                if (value == Invalid) return std::nullopt;
            }
            group = group << 6 | static_cast<uint32_t>(value);
        }
        // Bits past the last whole byte must be zero, or two texts would decode alike.
        if (last && padding == 1 && (group & 0xFF) != 0) return std::nullopt;
        // For "TR==" the group is 0x4D1000, whose low 16 bits are not zero, so it is refused.
        if (last && padding == 2 && (group & 0xFFFF) != 0) return std::nullopt;
        out.push_back(static_cast<char>(group >> 16 & 0xFF));
        if (digits >= 3) out.push_back(static_cast<char>(group >> 8 & 0xFF));
        if (digits == 4) out.push_back(static_cast<char>(group & 0xFF));
    }
    return out;
}

} // namespace corvella::Base64
