#pragma once
// Per card: rank, suit, the two cards it may lie on (parents) and the two that may lie on it
// (kids), NoCard where there are none, and its twin (same rank and colour). Looked up rather
// than worked out, since the move generator asks for them on every position.

#include "solver/Cards.h"

#include <cstdint>

namespace corvella::klondike {

constexpr uint8_t NoCard = 0xFF;

constexpr int OppositeA(int suit) { return suit < 2 ? 2 : 0; }
constexpr int OppositeB(int suit) { return suit < 2 ? 3 : 1; }

struct RuleTables {
    uint8_t Rank[CardCodeCount]{};
    uint8_t Suit[CardCodeCount]{};
    uint8_t Parent[CardCodeCount][2]{};
    uint8_t Kid[CardCodeCount][2]{};
    uint8_t Twin[CardCodeCount]{};

    constexpr RuleTables() {
        for (int card = 0; card < CardCodeCount; ++card) {
            int rank = CodeRank(card), suit = CodeSuit(card);
            int other = OppositeA(suit);
            Rank[card] = static_cast<uint8_t>(rank);
            Suit[card] = static_cast<uint8_t>(suit);
            for (int i = 0; i < 2; ++i) {
                Parent[card][i] = rank == 13 ? NoCard : static_cast<uint8_t>(MakeCode(other + i, rank + 1));
                Kid[card][i] = rank == 1 ? NoCard : static_cast<uint8_t>(MakeCode(other + i, rank - 1));
            }
            Twin[card] = static_cast<uint8_t>(MakeCode(suit ^ 1, rank));
        }
    }
};

inline constexpr RuleTables RuleTable{};
inline const RuleTables& Rules() { return RuleTable; }

} // namespace corvella::klondike
