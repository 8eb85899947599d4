#include "solver/Position.h"

#include "solver/DealGenerator.h"
#include "solver/DealRandom.h"
#include "solver/MoveGenerator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvella {

using klondike::Keys;
using klondike::Move;
using klondike::Played;
using klondike::Position;

namespace {

// The kept-up parts of the position (keys, masks, where each card lies, totals) against
// the same worked out from its cards.
void ExpectBookkeepingHolds(const Position& pos, const std::string& where) {
    uint64_t faceUp = 0;
    int downTotal = 0, foundTotal = 0;
    for (int c = 0; c < klondike::ColumnCount; ++c) {
        uint64_t key = Keys().Down[c][pos.Down[c]];
        for (int i = 0; i < pos.Len[c]; ++i) {
            int card = pos.Cards[c][i];
            EXPECT_EQ(pos.Column[card], c) << where;
            EXPECT_EQ(pos.Index[card], i) << where;
            if (i < pos.Down[c]) continue;
            key ^= Keys().Card[card];
            faceUp |= uint64_t{1} << card;
        }
        EXPECT_TRUE(pos.Len[c] == 0 || pos.Down[c] < pos.Len[c]) << where << ": column " << c << " has a face-down top";
        EXPECT_EQ(pos.ColumnKey[c], key) << where << ": column " << c;
        EXPECT_EQ(pos.ColumnMix[c], klondike::Mix(key)) << where << ": column " << c;
        downTotal += pos.Down[c];
    }
    uint64_t talonKey = 0, talonMask = 0;
    for (int i = 0; i < pos.TalonSize; ++i) {
        talonKey ^= Keys().Talon[pos.Talon[i]];
        talonMask |= uint64_t{1} << pos.Talon[i];
    }
    for (int suit = 0; suit < 4; ++suit) foundTotal += pos.Found[suit];
    EXPECT_EQ(pos.FaceUp, faceUp) << where;
    EXPECT_EQ(pos.TalonKey, talonKey) << where;
    EXPECT_EQ(pos.TalonMask, talonMask) << where;
    EXPECT_EQ(pos.DownTotal, downTotal) << where;
    EXPECT_EQ(pos.FoundTotal, foundTotal) << where;
    EXPECT_LE(pos.Waste, pos.TalonSize) << where;
}

// The same table; cards past a column's length are leftovers and do not count.
bool SameTable(const Position& a, const Position& b) {
    for (int c = 0; c < klondike::ColumnCount; ++c) {
        if (a.Len[c] != b.Len[c] || a.Down[c] != b.Down[c] || a.ColumnKey[c] != b.ColumnKey[c]) return false;
        for (int i = 0; i < a.Len[c]; ++i) {
            if (a.Cards[c][i] != b.Cards[c][i]) return false;
        }
    }
    for (int i = 0; i < a.TalonSize; ++i) {
        if (a.Talon[i] != b.Talon[i]) return false;
    }
    for (int suit = 0; suit < 4; ++suit) {
        if (a.Found[suit] != b.Found[suit]) return false;
    }
    return a.TalonSize == b.TalonSize && a.Waste == b.Waste && a.FaceUp == b.FaceUp && a.TalonMask == b.TalonMask &&
           a.Hash() == b.Hash();
}

void Play(Position& pos, const Move& m, std::vector<Played>& path) {
    path.push_back(pos.Apply(m));
    if (m.Then) path.push_back(pos.Apply(klondike::MakeMove(m.Kind2, m.A2, m.B2, m.N2, 0)));
}

void TakeBack(Position& pos, std::vector<Played>& path, size_t mark) {
    for (; path.size() > mark; path.pop_back()) pos.Undo(path.back());
}

} // namespace

// Random walks through dealt games by the generator's moves (pairs and cards back from the
// foundations included): after every move the incrementally kept keys match the cards, and
// taking moves back, one or all, gives the position they were played from.
TEST(PositionTest, MovesKeepTheBookkeepingAndTakeBackExactly) {
    DealRandom random(77);
    int played = 0, pairs = 0, down = 0;
    for (int draw : {1, 3}) {
        for (uint64_t i = 0; i < 30; ++i) {
            Position pos = Position::FromLayout(TableLayout::FromDeal(DealGenerator::Candidate(5, i)));
            const Position start = pos;
            ExpectBookkeepingHolds(pos, "dealt");
            std::vector<Played> path;
            std::vector<Move> moves(klondike::MoveGenerator::MaxMoves);
            for (int step = 0; step < 100; ++step) {
                int count = klondike::MoveGenerator(pos, draw == 3, false).Generate(moves.data());
                if (count == 0) break;
                for (int k = 0; k < count; ++k) {
                    const Position before = pos;
                    size_t mark = path.size();
                    Play(pos, moves[k], path);
                    ExpectBookkeepingHolds(pos, "after a move");
                    TakeBack(pos, path, mark);
                    EXPECT_TRUE(SameTable(pos, before))
                        << "draw " << draw << " deal " << i << " step " << step << " move " << k;
                }
                const Move& chosen = moves[random.Below(static_cast<uint32_t>(count))];
                pairs += chosen.Then;
                down += chosen.Kind == klondike::MoveKind::FoundationToColumn;
                Play(pos, chosen, path);
                ++played;
            }
            TakeBack(pos, path, 0);
            EXPECT_TRUE(SameTable(pos, start)) << "draw " << draw << " deal " << i;
        }
    }
    // The walks must have gone somewhere, with pairs and cards back down, for the checks to
    // mean something.
    EXPECT_GE(played, 2000);
    EXPECT_GE(pairs, 200);
    EXPECT_GE(down, 100);
}

} // namespace corvella
