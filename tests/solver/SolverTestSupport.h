#pragma once
// Small helpers for writing table positions in tests: cards by their two-letter names
// ("TH" ten of hearts, "KS" king of spades), foundations by height per suit.

#include "model/CardSuit.h"
#include "solver/Cards.h"
#include "solver/TableLayout.h"

#include <array>
#include <sstream>
#include <string>
#include <vector>

namespace corvella::testing {

inline CardCode Card(const std::string& name) {
    int32_t number = 0;
    CardSuit suit = CardSuit::Heart;
    if (!ParseCardName(name, number, suit)) return 0xFF;
    return static_cast<CardCode>(MakeCode(static_cast<int>(suit), number));
}

// "7S 8S" -> the cards in order.
inline std::vector<CardCode> Cards(const std::string& names) {
    std::vector<CardCode> cards;
    std::istringstream in(names);
    std::string name;
    while (in >> name) cards.push_back(Card(name));
    return cards;
}

// Foundation heights in suit order H D S C; piles 7.. are filled in that order, empty ones last.
inline std::array<std::vector<CardCode>, 4> Foundations(std::array<int, 4> heights) {
    std::array<std::vector<CardCode>, 4> piles;
    int pile = 0;
    for (int suit = 0; suit < 4; ++suit) {
        if (heights[suit] == 0) continue;
        for (int rank = 1; rank <= heights[suit]; ++rank)
            piles[pile].push_back(static_cast<CardCode>(MakeCode(suit, rank)));
        ++pile;
    }
    return piles;
}

struct ColumnText {
    std::string Down;
    std::string Up;
};

// Columns left to right (missing ones empty); the stock in drawing order (first drawn first);
// the waste bottom to top.
inline TableLayout Layout(std::array<int, 4> heights, std::vector<ColumnText> columns,
                          const std::string& stockInDrawOrder = "", const std::string& waste = "") {
    TableLayout layout;
    layout.Foundations = Foundations(heights);
    for (size_t c = 0; c < columns.size() && c < 7; ++c) {
        layout.Columns[c].Down = Cards(columns[c].Down);
        layout.Columns[c].Up = Cards(columns[c].Up);
    }
    std::vector<CardCode> stock = Cards(stockInDrawOrder);
    layout.Stock.assign(stock.rbegin(), stock.rend());
    layout.Waste = Cards(waste);
    return layout;
}

} // namespace corvella::testing
