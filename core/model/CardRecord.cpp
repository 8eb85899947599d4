/*
 * Turns cards into text and back: a card is its number, '|' and its suit, and a list is cards
 * joined by '_'. Reading a list cuts it at its underscores and hands each piece to the single-card
 * parser. One bad piece fails the whole list, so a caller gets either all the cards or nullopt.
 */
#include "core/model/CardRecord.h"

#include <charconv>

namespace corvella {

namespace {

// The whole text must be the number: "12x", " 12", "+12" and a value too large for 32 bits all
// give nullopt.
std::optional<int32_t> ParseInt32(std::string_view text) {
    int32_t value = 0;
    const auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || code != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

} // namespace

std::string CardRecord::ToString() const {
    const char* name = CardSuitName(CardSuit);
    // A suit outside the four has no name; its number still reads back.
    std::string suit = *name != '\0' ? std::string(name) : std::to_string(static_cast<int32_t>(CardSuit));
    return std::to_string(Number) + "|" + suit;
}

std::optional<CardRecord> CardRecord::StringToCardRecord(std::string_view text) {
    const size_t bar = text.find('|');
    if (bar == std::string_view::npos) return std::nullopt;
    std::optional<int32_t> number = ParseInt32(text.substr(0, bar));
    // Qualified because inside the class CardSuit names the field, which hides the enum.
    std::optional<corvella::CardSuit> suit = ParseCardSuit(text.substr(bar + 1));
    if (!number || !suit) return std::nullopt;
    CardRecord record;
    record.Number = *number;
    record.CardSuit = *suit;
    return record;
}

std::string CardRecordListToString(const std::vector<CardRecord>& list) {
    std::string text;
    text.reserve(list.size() * 9);
    for (size_t i = 0; i < list.size(); ++i) {
        if (i > 0) text.push_back('_');
        text.append(list[i].ToString());
    }
    return text;
}

std::optional<std::vector<CardRecord>> StringToCardRecordList(std::string_view text) {
    std::vector<CardRecord> list;
    // An empty list is written as empty text, so it must read back as one; the loop would take it
    // for a bad card.
    if (text.empty()) return list;
    for (;;) {
        const size_t separator = text.find('_');
        std::optional<CardRecord> record = CardRecord::StringToCardRecord(text.substr(0, separator));
        if (!record) return std::nullopt;
        list.push_back(*record);
        if (separator == std::string_view::npos) return list;
        // After a trailing '_' the text left is empty, and the next round rejects it.
        text.remove_prefix(separator + 1);
    }
}

} // namespace corvella
