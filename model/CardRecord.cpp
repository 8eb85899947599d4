/*
 * Writes and reads deal records, each entry a number and a suit around "|". Entries are joined by
 * "_", the reverse of the saved table's use of these two separators, so the texts are not
 * interchangeable.
 */
#include "model/CardRecord.h"

#include "base/TextForms.h"

namespace corvella {

using TextForms::ParseInt32;

std::string CardRecord::ToString() const {
    const char* name = CardSuitName(CardSuit);
    // A suit outside the four has no name; its number still reads back.
    std::string suit = *name != '\0' ? std::string(name) : std::to_string(static_cast<int32_t>(CardSuit));
    return std::to_string(Number) + "|" + suit;
}

std::optional<CardRecord> CardRecord::StringToCardRecord(std::string_view text) {
    // Splits at the first bar only. In "1|Heart|2" the suit text is "Heart|2", which ParseCardSuit
    // rejects.
    const size_t bar = text.find('|');
    if (bar == std::string_view::npos) return std::nullopt;
    std::optional<int32_t> number = ParseInt32(text.substr(0, bar));
    std::optional<corvella::CardSuit> suit = ParseCardSuit(text.substr(bar + 1));
    if (!number || !suit) return std::nullopt;
    CardRecord record;
    record.Number = *number;
    record.CardSuit = *suit;
    return record;
}

std::string CardRecordListToString(const std::vector<CardRecord>& list) { return TextForms::Join(list, '_'); }

std::optional<std::vector<CardRecord>> StringToCardRecordList(std::string_view text) {
    return TextForms::Split<CardRecord>(text, '_', CardRecord::StringToCardRecord);
}

} // namespace corvella
