/*
 * Builds the starting table position from a deal and checks whether a position, dealt or written
 * by hand, is one the game can hold. The check passes the cards of the columns, stock, waste and
 * foundations through one shared tally, so a duplicate is caught wherever its twin lies, and tests
 * the shape of the piles on the way. It returns the first problem it meets.
 */
#include "solver/TableLayout.h"

namespace corvella {

TableLayout TableLayout::FromDeal(const Deal& deal) {
    TableLayout layout;
    for (int c = 0; c < Deal::ColumnCount; ++c) {
        std::vector<CardCode> cards = deal.DealtColumn(c);
        // The last dealt card is the open one: a column of three ends with one card in Up and two
        // in Down. The column must not be empty, since back() and pop_back() need a card.
        layout.Columns[c].Up.push_back(cards.back());
        cards.pop_back();
        layout.Columns[c].Down = cards;
    }
    // The game's stock list holds entry 0 at the bottom and entry 23 on top.
    layout.Stock.assign(deal.Entries.begin(), deal.Entries.begin() + Deal::StockCount);
    return layout;
}

std::string TableLayout::Problem() const {
    bool seen[CardCodeCount] = {};
    int count = 0;
    auto add = [&](CardCode code) {
        // The range test comes first because the code is also the index into seen.
        if (code >= CardCodeCount || seen[code]) return false;
        seen[code] = true;
        ++count;
        return true;
    };
    for (int c = 0; c < 7; ++c) {
        const Column& column = Columns[c];
        if (column.Up.empty() && !column.Down.empty())
            return "column " + std::to_string(c) + " has a face-down top card";
        for (CardCode code : column.Down) {
            if (!add(code)) return "a card repeats or is out of range";
        }
        for (size_t i = 0; i < column.Up.size(); ++i) {
            if (!add(column.Up[i])) return "a card repeats or is out of range";
            if (i > 0 && !CodeFitsOn(column.Up[i], column.Up[i - 1])) {
                return "column " + std::to_string(c) + " has a face-up part that is not a run";
            }
        }
    }
    // A deal leaves 24 cards to the stock and no move adds to it or to the waste.
    if (Stock.size() + Waste.size() > MaxTalonCards)
        return "the stock and the waste hold " + std::to_string(Stock.size() + Waste.size()) + " cards, more than " +
               std::to_string(MaxTalonCards);
    for (CardCode code : Stock) {
        if (!add(code)) return "a card repeats or is out of range";
    }
    for (CardCode code : Waste) {
        if (!add(code)) return "a card repeats or is out of range";
    }
    for (int f = 0; f < 4; ++f) {
        for (size_t i = 0; i < Foundations[f].size(); ++i) {
            CardCode code = Foundations[f][i];
            if (!add(code)) return "a card repeats or is out of range";
            // Position 0 must hold rank 1, position 1 rank 2 and so on, all in the suit of the
            // pile's first card.
            if (CodeRank(code) != static_cast<int>(i) + 1 || CodeSuit(code) != CodeSuit(Foundations[f][0])) {
                return "foundation " + std::to_string(f + 7) + " is not an Ace-first run of one suit";
            }
        }
    }
    // Repeats were refused above, so a count of 52 means that each code is present exactly once.
    if (count != CardCodeCount) return std::to_string(count) + " cards instead of 52";
    return {};
}

} // namespace corvella
