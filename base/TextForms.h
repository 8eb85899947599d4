#pragma once
// The pieces every record text form is made of: decimal integers, "True"/"False" read
// without regard to case, and lists joined by one separator character.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvella::TextForms {

// Decimal, optional "-", nothing else around it; empty outside the int32 range.
std::optional<int32_t> ParseInt32(std::string_view text);
// "True"/"true"/"TRUE"… and "False"…; empty for anything else.
std::optional<bool> ParseBoolean(std::string_view text);
// Whether the text is whole UTF-8: no broken, overlong or surrogate sequence, nothing past
// U+10FFFF. Texts from outside (an address in the settings) may not be.
bool IsWholeUtf8(std::string_view text);
// How booleans are written: "True" or "False".
inline const char* BooleanText(bool value) { return value ? "True" : "False"; }

// Calls piece(part) for each part between separators; stops early when it returns false.
// Returns whether every part was taken.
template <class Piece>
bool ForEachPiece(std::string_view text, char separator, Piece&& piece) {
    for (;;) {
        const size_t at = text.find(separator);
        if (!piece(text.substr(0, at))) return false;
        if (at == std::string_view::npos) return true;
        text.remove_prefix(at + 1);
    }
}

// The entries' texts joined by the separator, none at the end; an empty list is "".
template <class T>
std::string Join(const std::vector<T>& list, char separator) {
    std::string text;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i > 0) text.push_back(separator);
        text.append(list[i].ToString());
    }
    return text;
}

// The reverse of Join with the entry's reader; empty when any entry does not read. The
// empty text is the empty list.
template <class T, class Read>
std::optional<std::vector<T>> Split(std::string_view text, char separator, Read read) {
    std::vector<T> list;
    if (text.empty()) return list;
    bool complete = ForEachPiece(text, separator, [&](std::string_view piece) {
        std::optional<T> entry = read(piece);
        if (!entry) return false;
        list.push_back(*entry);
        return true;
    });
    if (!complete) return std::nullopt;
    return list;
}

} // namespace corvella::TextForms
