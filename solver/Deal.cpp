/*
 * Turns a deal record into text and back, makes one from a seed, and reads the dealt layout out of
 * it. Entries is the shared representation: FromText and Shuffled fill it with 52 different cards,
 * while DealtColumn and StockInDrawOrder only index into it. The columns take entries 24 to 51 and
 * the stock entries 0 to 23, so together they cover the record once.
 */
#include "solver/Deal.h"

#include "model/CardSuit.h"
#include "solver/DealRandom.h"

#include <charconv>

namespace corvella {

namespace {

std::string_view Trim(std::string_view text) {
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

std::optional<CardCode> ParseEntry(std::string_view piece) {
    size_t bar = piece.find('|');
    if (bar == std::string_view::npos) return std::nullopt;
    std::string_view numberText = Trim(piece.substr(0, bar));
    std::string_view suitText = Trim(piece.substr(bar + 1));
    int number = 0;
    auto [end, ec] = std::from_chars(numberText.data(), numberText.data() + numberText.size(), number);
    // from_chars skips no blanks and stops at the first non-digit, so the end check is what
    // refuses "7x"; empty text fails through ec.
    if (ec != std::errc() || end != numberText.data() + numberText.size() || number < 1 || number > 13) {
        return std::nullopt;
    }
    std::optional<CardSuit> suit = ParseCardSuit(suitText);
    if (!suit) return std::nullopt;
    return static_cast<CardCode>(MakeCode(static_cast<int>(*suit), number));
}

} // namespace

std::string Deal::ToText() const {
    std::string text;
    text.reserve(52 * 9);
    for (int i = 0; i < CardCodeCount; ++i) {
        if (i > 0) text += '_';
        text += std::to_string(CodeRank(Entries[i]));
        text += '|';
        text += CardSuitName(static_cast<CardSuit>(CodeSuit(Entries[i])));
    }
    return text;
}

std::optional<Deal> Deal::FromText(std::string_view text, std::string* error) {
    auto fail = [&](std::string message) -> std::optional<Deal> {
        if (error) *error = std::move(message);
        return std::nullopt;
    };
    Deal deal;
    bool seen[CardCodeCount] = {};
    int count = 0;
    size_t start = 0;
    for (;;) {
        // After a trailing "_" start equals text.size(), which substr still allows; the empty
        // piece is then refused.
        size_t sep = text.find('_', start);
        std::string_view piece =
            Trim(text.substr(start, sep == std::string_view::npos ? text.size() - start : sep - start));
        // Tested before the entry is stored, so count stays a valid index into Entries.
        if (count == CardCodeCount) return fail("more than 52 entries");
        std::optional<CardCode> code = ParseEntry(piece);
        if (!code) return fail("entry " + std::to_string(count) + " is not a card: \"" + std::string(piece) + "\"");
        if (seen[*code]) return fail("entry " + std::to_string(count) + " repeats a card");
        seen[*code] = true;
        deal.Entries[count++] = *code;
        if (sep == std::string_view::npos) break;
        start = sep + 1;
    }
    // Repeats were refused above, so 52 entries here mean every card is present.
    if (count != CardCodeCount) return fail(std::to_string(count) + " entries instead of 52");
    return deal;
}

Deal Deal::Shuffled(uint64_t seed) {
    DealRandom random(seed);
    std::vector<CardCode> fresh;
    fresh.reserve(CardCodeCount);
    for (int code = 0; code < CardCodeCount; ++code) fresh.push_back(static_cast<CardCode>(code));
    Deal deal;
    for (int i = 0; i < CardCodeCount; ++i) {
        // Erasing keeps the remaining cards in order, and which card k names depends on that
        // order; swapping in the last card instead would change the deal a seed gives.
        uint32_t k = random.Below(static_cast<uint32_t>(fresh.size()));
        deal.Entries[i] = fresh[k];
        fresh.erase(fresh.begin() + k);
    }
    return deal;
}

bool Deal::IsComplete() const {
    bool seen[CardCodeCount] = {};
    for (CardCode code : Entries) {
        // The range test comes first because the code indexes seen.
        if (code >= CardCodeCount || seen[code]) return false;
        seen[code] = true;
    }
    return true;
}

std::vector<CardCode> Deal::DealtColumn(int column) const {
    std::vector<CardCode> cards;
    // Column 2 takes entries 49, 43 and 38, one from each sweep that reaches it.
    for (int sweep = 0; sweep <= column; ++sweep) cards.push_back(Entries[EntryFor(column, sweep)]);
    return cards;
}

std::array<CardCode, Deal::StockCount> Deal::StockInDrawOrder() const {
    std::array<CardCode, StockCount> stock{};
    for (int i = 0; i < StockCount; ++i) stock[i] = Entries[StockCount - 1 - i];
    return stock;
}

} // namespace corvella
