/*
 * Converts saved cards and whole saved tables to text and back. A card becomes seven fields joined
 * by "_", and the list functions nest those card texts in piles, which works because no field
 * writes "_", "|" or "&" itself. Reading is all or nothing: one bad field rejects its card, and
 * one rejected card rejects the whole table. Coordinates pass through their own formatter and
 * parser, which ignore the process locale so that a save reads the same everywhere.
 */
#include "model/CardOption.h"

#include "base/TextForms.h"

#include <array>
#include <charconv>
#include <cmath>
#include <version>

#if !defined(__cpp_lib_to_chars) || __cpp_lib_to_chars < 201611L
#include <locale>
#include <sstream>
#endif

namespace corvella {

using TextForms::ForEachPiece;
using TextForms::ParseBoolean;
using TextForms::ParseInt32;

namespace {

constexpr int CoordinateDigits = 7; // significant digits a float holds

// Takes the text only if the number uses all of it, so "99x" is rejected rather than read as 99.
std::optional<float> ParseCoordinate(std::string_view text) {
    if (text.empty()) return std::nullopt;
    float value = 0;
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    const auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (code != std::errc() || end != text.data() + text.size()) return std::nullopt;
#else
    // No floating from_chars in this library: a stream on the classic locale reads "."
    // whatever the process locale says.
    std::istringstream stream{std::string(text)};
    stream.imbue(std::locale::classic());
    stream >> value;
    if (stream.fail() || stream.peek() != std::char_traits<char>::eof()) return std::nullopt;
#endif
    // Number parsing can accept words such as "inf" and "nan"; a saved position must be finite.
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

} // namespace

// Rounds, so 123.45678 is written as 123.4568. Large values take an exponent, 10000000 giving
// "1e+07", which ParseCoordinate reads. Negative zero is also written as "0".
std::string FormatCoordinate(float value) {
    // A position is never meant to be infinite or NaN; the origin keeps the text readable.
    if (!std::isfinite(value) || value == 0) return "0";
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    std::array<char, 32> buffer;
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general,
                                      CoordinateDigits);
    return std::string(buffer.data(), result.ptr);
#else
    // No floating to_chars in this library (the browser build's): a stream on the classic
    // locale writes the same "general" form.
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    stream.precision(CoordinateDigits);
    stream << value;
    return stream.str();
#endif
}

std::string CardOption::ToString() const {
    return std::to_string(static_cast<int32_t>(CardSuit)) + "_" + std::to_string(Number) + "_" +
           std::to_string(Column) + "_" + TextForms::BooleanText(IsBack) + "_" + FormatCoordinate(Position.x) + "_" +
           FormatCoordinate(Position.y) + "_" + FormatCoordinate(Position.z);
}

// The order of the pieces must match ToString: Number comes before Column here, although the
// struct declares them the other way round.
std::optional<CardOption> CardOption::StringToCardOption(std::string_view text) {
    std::array<std::string_view, 7> pieces;
    size_t count = 0;
    ForEachPiece(text, '_', [&](std::string_view piece) {
        // An eighth piece raises count to 8 without being stored, so the array is not overrun and
        // the count check below fails.
        if (count == pieces.size()) {
            ++count;
            return false;
        }
        pieces[count++] = piece;
        return true;
    });
    if (count != pieces.size()) return std::nullopt;

    std::optional<corvella::CardSuit> suit = ParseCardSuit(pieces[0]);
    std::optional<int32_t> number = ParseInt32(pieces[1]);
    std::optional<int32_t> column = ParseInt32(pieces[2]);
    std::optional<bool> isBack = ParseBoolean(pieces[3]);
    std::optional<float> x = ParseCoordinate(pieces[4]);
    std::optional<float> y = ParseCoordinate(pieces[5]);
    std::optional<float> z = ParseCoordinate(pieces[6]);
    if (!suit || !number || !column || !isBack || !x || !y || !z) return std::nullopt;

    CardOption option;
    option.CardSuit = *suit;
    option.Number = *number;
    option.Column = *column;
    option.IsBack = *isBack;
    option.Position = Vec3{*x, *y, *z};
    return option;
}

std::string CardOptionListsToString(const std::vector<std::vector<CardOption>>& lists) {
    std::string text;
    // Only a size guess; a longer text still grows as needed.
    text.reserve(lists.size() * 4 * 24);
    for (size_t i = 0; i < lists.size(); ++i) {
        // The separator depends on the pile's index, not its content, so an empty middle pile
        // still shows: piles a, none, b give "a&&b".
        if (i > 0) text.push_back('&');
        for (size_t k = 0; k < lists[i].size(); ++k) {
            if (k > 0) text.push_back('|');
            text.append(lists[i][k].ToString());
        }
    }
    return text;
}

std::optional<std::vector<std::vector<CardOption>>> StringToCardOptionLists(std::string_view text) {
    std::vector<std::vector<CardOption>> lists;
    if (text.empty()) return lists;
    const bool ok = ForEachPiece(text, '&', [&](std::string_view listText) {
        // The pile is added before its text is looked at, so an empty one keeps its place and
        // later piles keep their index.
        std::vector<CardOption>& list = lists.emplace_back();
        if (listText.empty()) return true;
        return ForEachPiece(listText, '|', [&](std::string_view cardText) {
            std::optional<CardOption> option = CardOption::StringToCardOption(cardText);
            if (option) list.push_back(*option);
            return option.has_value();
        });
    });
    if (!ok) return std::nullopt;
    return lists;
}

} // namespace corvella
