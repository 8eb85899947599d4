#pragma once
// Positions of the rules on card values, with no engine: every pile as text, bottom card
// first, cards by name ("7H"), a leading '#' for a face-down column card. Stock cards are
// face down and waste and foundation cards face up whatever they are written as.

#include "core/rules/TablePiles.h"
#include "core/rules/TableRules.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>

namespace corvella::testing {

struct RulesPosition {
    std::string Stock;
    std::string Waste;
    std::array<std::string, 7> Columns;
    std::array<std::string, 4> Foundations;
};

inline TablePiles::Cards CardsOf(const std::string& text, bool faceUp) {
    TablePiles::Cards cards;
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        const bool down = word[0] == '#';
        TableCard card;
        EXPECT_TRUE(ParseCardName(down ? word.substr(1) : word, card.Number, card.Suit)) << word;
        card.FaceUp = faceUp && !down;
        cards.push_back(card);
    }
    return cards;
}

inline TablePiles PilesOf(const RulesPosition& position) {
    TablePiles piles;
    piles.Stock = CardsOf(position.Stock, false);
    piles.Waste = CardsOf(position.Waste, true);
    for (size_t k = 0; k < 7; ++k) piles.Columns[k] = CardsOf(position.Columns[k], true);
    for (size_t f = 0; f < 4; ++f) piles.Foundations[f] = CardsOf(position.Foundations[f], true);
    return piles;
}

// The cards as the position text writes them, '#' marking every face-down card.
inline std::string TextOf(const TablePiles::Cards& cards) {
    std::string text;
    for (const TableCard& card : cards) {
        if (!text.empty()) text += ' ';
        if (!card.FaceUp) text += '#';
        text += CardName(card.Number, card.Suit);
    }
    return text;
}

inline TableTerms Terms(DrawCount draw, Scoring scoring) {
    TableTerms terms;
    terms.DrawCount = draw;
    terms.Scoring = scoring;
    return terms;
}

// Rules on the position, with the terms and their starting tally.
inline TableRules RulesAt(const RulesPosition& position, const TableTerms& terms = {}) {
    TableRules rules;
    rules.SetTerms(terms);
    rules.SetTally(TableRules::StartingTally(terms));
    rules.Load(PilesOf(position), {});
    return rules;
}

// The collect-all chain played out on a copy, as the table plays it: the waste first, then
// the columns from the left, one card a step, until nothing goes up. Whether it wins.
inline bool CollectChainWins(TableRules rules) {
    for (;;) {
        int from = Pile::Waste;
        int to = rules.FoundationFor(from);
        for (int k = 0; to < 0 && k < Pile::ColumnCount; ++k) to = rules.FoundationFor(from = k);
        if (to < 0) return rules.IsWon();
        if (!rules.Move(from, 1, to)) return false;
    }
}

} // namespace corvella::testing
