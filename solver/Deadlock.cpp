#include "solver/Deadlock.h"

#include <cstring>

namespace corvella::klondike {

// The greatest such set: every column card but the Kings to begin with, then, until none
// changes, each card struck out that could still move first (a foundation path or a parent
// left uncovered, or a parent under it that is not in the set).
bool Deadlocked(const Position& pos) {
    int8_t column[CardCodeCount];
    int8_t index[CardCodeCount];
    std::memset(column, -1, sizeof column);
    bool inSet[CardCodeCount] = {};
    int members = 0;
    for (int c = 0; c < ColumnCount; ++c) {
        for (int i = 0; i < pos.Len[c]; ++i) {
            int card = pos.Cards[c][i];
            column[card] = static_cast<int8_t>(c);
            index[card] = static_cast<int8_t>(i);
            if (CodeRank(card) != 13) {
                inSet[card] = true;
                ++members;
            }
        }
    }
    int highest[ColumnCount];
    auto covered = [&](int card) { return column[card] >= 0 && index[card] < highest[column[card]]; };
    for (bool changed = true; changed && members > 0;) {
        changed = false;
        for (int c = 0; c < ColumnCount; ++c) {
            highest[c] = -1;
            for (int i = pos.Len[c] - 1; i >= 0; --i) {
                if (inSet[pos.Cards[c][i]]) {
                    highest[c] = i;
                    break;
                }
            }
        }
        for (int card = 0; card < CardCodeCount; ++card) {
            if (!inSet[card]) continue;
            int suit = CodeSuit(card), rank = CodeRank(card);
            bool free = true;
            for (int r = pos.Found[suit] + 1; r < rank; ++r) {
                if (covered(MakeCode(suit, r))) {
                    free = false;
                    break;
                }
            }
            if (!free) {
                int a = MakeCode(OppositeA(suit), rank + 1), b = MakeCode(OppositeB(suit), rank + 1);
                free = !covered(a) || !covered(b);
            }
            if (!free) {
                int i = index[card];
                if (i > 0) {
                    int under = pos.Cards[column[card]][i - 1];
                    if (CodeFitsOn(card, under) && !inSet[under]) free = true;
                }
            }
            if (free) {
                inSet[card] = false;
                --members;
                changed = true;
            }
        }
    }
    return members > 0;
}

} // namespace corvella::klondike
