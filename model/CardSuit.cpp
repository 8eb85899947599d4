/*
 * Maps suits and card numbers to text and back through lookup tables whose positions carry the
 * meaning. A suit's enum value indexes both suit tables, and a card number is its rank letter's
 * index plus one, so reordering a table changes what existing texts mean.
 */
#include "model/CardSuit.h"

namespace corvella {

namespace {
constexpr const char* SuitNames[] = {"Heart", "Diamond", "Spade", "Club"};
constexpr char RankLetters[] = "A23456789TJQK";
constexpr char SuitLetters[] = "HDSC";
} // namespace

const char* CardSuitName(CardSuit suit) {
    int index = static_cast<int>(suit);
    return index >= 0 && index < 4 ? SuitNames[index] : "";
}

std::optional<CardSuit> ParseCardSuit(std::string_view text) {
    for (int i = 0; i < 4; ++i) {
        if (text == SuitNames[i]) return static_cast<CardSuit>(i);
    }
    // The length check keeps "12" from being read as suit 1.
    if (text.size() == 1 && text[0] >= '0' && text[0] <= '3') return static_cast<CardSuit>(text[0] - '0');
    return std::nullopt;
}

const char* CardColorOf(CardSuit suit) {
    return suit == CardSuit::Heart || suit == CardSuit::Diamond ? "Red" : "Black";
}

std::string CardName(int32_t number, CardSuit suit) {
    int s = static_cast<int>(suit);
    if (number < 1 || number > 13 || s < 0 || s > 3) return "??";
    return {RankLetters[number - 1], SuitLetters[s]};
}

// Letter case is ignored: "th" finds T at index 9 and H at 0, giving number 10 and Heart. The
// outputs are written only on success.
bool ParseCardName(std::string_view name, int32_t& number, CardSuit& suit) {
    if (name.size() != 2) return false;
    std::string_view ranks(RankLetters, 13);
    std::string_view suits(SuitLetters, 4);
    size_t rank = ranks.find(static_cast<char>(name[0] >= 'a' ? name[0] - 32 : name[0]));
    size_t suitIndex = suits.find(static_cast<char>(name[1] >= 'a' ? name[1] - 32 : name[1]));
    if (rank == std::string_view::npos || suitIndex == std::string_view::npos) return false;
    number = static_cast<int32_t>(rank) + 1;
    suit = static_cast<CardSuit>(suitIndex);
    return true;
}

} // namespace corvella
