#pragma once
// A table position with every card known: what the solver starts from and what the replay
// checker plays on. A deal gives the opening position; tests write small positions by hand.

#include "solver/Cards.h"
#include "solver/Deal.h"

#include <array>
#include <string>
#include <vector>

namespace corvella {

struct TableLayout {
    struct Column {
        std::vector<CardCode> Down; // face-down cards, bottom first
        std::vector<CardCode> Up;   // face-up run on them, bottom first
    };

    std::array<Column, 7> Columns;
    std::vector<CardCode> Stock;                      // top card (the next one drawn) last
    std::vector<CardCode> Waste;                      // top card (the playable one) last
    std::array<std::vector<CardCode>, 4> Foundations; // piles 7..10, Ace first

    // What a deal leaves to the stock, and so the most the stock and waste ever hold.
    static constexpr size_t MaxTalonCards = 24;

    static TableLayout FromDeal(const Deal& deal);

    // Empty when the position is one the game can hold: 52 distinct cards, at most 24 of
    // them in the stock and waste, each face-up part
    // a descending run of alternating colours, no face-down card on top of a column, each
    // foundation an Ace-first run of one suit. Otherwise what is wrong.
    std::string Problem() const;
};

} // namespace corvella
