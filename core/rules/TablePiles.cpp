/*
 * Holds a table's cards and checks them against the card model. List turns a pile number into the
 * vector behind it, so callers can treat all piles alike. ReserveRoom sets the capacity that Clear
 * then keeps from game to game. BrokenRule first checks that each card exists and appears once
 * over all the piles, then the rules of each kind of pile, and returns at the first breach.
 */
#include "core/rules/TablePiles.h"

#include <bitset>

namespace corvella {

TablePiles::Cards* TablePiles::List(int32_t pile) {
    if (pile == Pile::Stock) return &Stock;
    if (pile == Pile::Waste) return &Waste;
    if (Pile::IsColumn(pile)) return &Columns[static_cast<size_t>(pile - Pile::FirstColumn)];
    if (Pile::IsFoundation(pile)) return &Foundations[static_cast<size_t>(pile - Pile::FirstFoundation)];
    return nullptr;
}

// The cast lets both overloads share one mapping; the other one only takes an address and changes
// nothing.
const TablePiles::Cards* TablePiles::List(int32_t pile) const { return const_cast<TablePiles*>(this)->List(pile); }

size_t TablePiles::CardCount() const {
    size_t count = Stock.size() + Waste.size();
    for (const Cards& column : Columns) count += column.size();
    for (const Cards& foundation : Foundations) count += foundation.size();
    return count;
}

void TablePiles::Clear() {
    Stock.clear();
    Waste.clear();
    for (Cards& column : Columns) column.clear();
    for (Cards& foundation : Foundations) foundation.clear();
}

void TablePiles::ReserveRoom() {
    constexpr size_t Deck = 52;
    constexpr size_t ColumnMost = 6 + 13;   // six face-down cards under a King's whole run
    constexpr size_t WasteMost = Deck - 28; // every card not dealt to a column
    // The whole deck starts in the stock, before any card is dealt.
    Stock.reserve(Deck);
    Waste.reserve(WasteMost);
    for (Cards& column : Columns) column.reserve(ColumnMost);
    for (Cards& foundation : Foundations) foundation.reserve(13);
}

// `seen` is shared by all the piles, so a card in both the waste and a column is caught as well as
// one twice in the same pile.
std::string TablePiles::BrokenRule() const {
    // Runs after every move of a debug build: no allocation unless a rule is broken.
    std::bitset<52> seen;
    auto name = [](const TableCard& card) { return CardName(card.Number, card.Suit); };
    auto once = [&](const Cards& cards, const char* pile) -> std::string {
        for (const TableCard& card : cards) {
            const auto suit = static_cast<int32_t>(card.Suit);
            // Must come before the index below, which would otherwise run outside the 52 bits.
            if (card.Number < 1 || card.Number > 13 || suit < 0 || suit > 3)
                return std::string("no such card in the ") + pile;
            // Numbers the cards 0 to 51 by suit and rank: a King of suit 2 is 2 * 13 + 13 - 1 =
            // 38.
            const auto index = static_cast<size_t>(suit * 13 + card.Number - 1);
            if (seen[index]) return "card twice: " + name(card);
            seen[index] = true;
        }
        return {};
    };
    std::string broken = once(Stock, "stock");
    if (broken.empty()) broken = once(Waste, "waste");
    for (const Cards& column : Columns)
        if (broken.empty()) broken = once(column, "column");
    for (const Cards& foundation : Foundations)
        if (broken.empty()) broken = once(foundation, "foundation");
    if (!broken.empty()) return broken;

    for (const TableCard& card : Stock)
        if (card.FaceUp) return "face-up card in the stock: " + name(card);
    for (const TableCard& card : Waste)
        if (!card.FaceUp) return "face-down card in the waste: " + name(card);
    for (size_t f = 0; f < Foundations.size(); ++f) {
        const Cards& foundation = Foundations[f];
        for (size_t i = 0; i < foundation.size(); ++i) {
            if (!foundation[i].FaceUp) return "face-down card on foundation " + std::to_string(f);
            // The rank follows from the position: the card at i = 2 must be a 3. At i = 0 this
            // also demands the Ace.
            if (foundation[i].Number != static_cast<int32_t>(i) + 1 || foundation[i].Suit != foundation[0].Suit)
                return "foundation " + std::to_string(f) + " out of order at " + name(foundation[i]);
        }
    }
    for (size_t k = 0; k < Columns.size(); ++k) {
        const Cards& column = Columns[k];
        for (size_t i = 1; i < column.size(); ++i) {
            const TableCard& below = column[i - 1];
            const TableCard& card = column[i];
            if (below.FaceUp && !card.FaceUp) return "face-down card over a face-up one in column " + std::to_string(k);
            // Rank and colour count only over a face-up card: a black 7 on a red 8 passes, and
            // over a face-down card anything may lie.
            if (below.FaceUp && (below.Number != card.Number + 1 || below.IsRed() == card.IsRed()))
                return "column " + std::to_string(k) + " breaks its run at " + name(card);
        }
        // The loop above looks at pairs, so a column with nothing but face-down cards gets through
        // it and is caught here.
        if (!column.empty() && !column.back().FaceUp) return "face-down top card in column " + std::to_string(k);
    }
    return {};
}

} // namespace corvella
