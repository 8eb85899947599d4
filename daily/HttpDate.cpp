/*
 * Reads a date from text of one fixed width by position, without scanning for separators. The
 * length and the punctuation are tested first, which keeps every later index and substring inside
 * the text; then the names and digit groups are read, and last the ranges are checked. The helpers
 * report failure as an empty optional, and one such failure ends the parse with no date.
 */
#include "daily/HttpDate.h"

#include <array>
#include <cctype>

namespace corvella {

namespace {

// Names are compared exactly, case included, so "sun" or "MAR" is refused.
constexpr std::array<std::string_view, 7> DayNames = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
constexpr std::array<std::string_view, 12> MonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())) != 0) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())) != 0) text.remove_suffix(1);
    return text;
}

// Exactly `digits` decimal digits at `at`.
std::optional<int> Digits(std::string_view text, size_t at, size_t digits) {
    if (at + digits > text.size()) return std::nullopt;
    int value = 0;
    for (size_t i = at; i < at + digits; ++i) {
        if (std::isdigit(static_cast<unsigned char>(text[i])) == 0) return std::nullopt;
        // "23" goes 0, 2, 23. The callers ask for at most four digits, so the value cannot
        // overflow.
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

template <size_t N>
std::optional<int> IndexOf(const std::array<std::string_view, N>& names, std::string_view name) {
    for (size_t i = 0; i < N; ++i) {
        if (names[i] == name) return static_cast<int>(i);
    }
    return std::nullopt;
}

} // namespace

std::optional<DateTime> ParseHttpDate(std::string_view raw) {
    // "Sun, 01 Mar 2020 23:30:00 GMT": every part has a fixed place.
    std::string_view text = Trim(raw);
    if (text.size() != 29 || text.substr(3, 2) != ", " || text[7] != ' ' || text[11] != ' ' || text[16] != ' ' ||
        text[19] != ':' || text[22] != ':' || text.substr(25) != " GMT") {
        return std::nullopt;
    }
    // The weekday only has to be one of the seven names; it is not compared with the date.
    if (!IndexOf(DayNames, text.substr(0, 3))) return std::nullopt;
    // This index counts from 0, so "Mar" gives 2 and the calendar month is one more.
    std::optional<int> month = IndexOf(MonthNames, text.substr(8, 3));
    std::optional<int> day = Digits(text, 5, 2);
    std::optional<int> year = Digits(text, 12, 4);
    std::optional<int> hour = Digits(text, 17, 2);
    std::optional<int> minute = Digits(text, 20, 2);
    std::optional<int> second = Digits(text, 23, 2);
    if (!month || !day || !year || !hour || !minute || !second) return std::nullopt;
    // "0000" passes as digits, so the year is tested before DaysInMonth is asked about it.
    if (*year < 1 || *day < 1 || *day > DateTime::DaysInMonth(*year, *month + 1) || *hour > 23 || *minute > 59 ||
        *second > 60) {
        return std::nullopt;
    }
    return DateTime::FromParts(*year, *month + 1, *day, *hour, *minute, *second == 60 ? 59 : *second,
                               DateTimeKind::Utc);
}

} // namespace corvella
