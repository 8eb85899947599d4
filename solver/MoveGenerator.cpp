#include "solver/MoveGenerator.h"

#include "solver/MovePriority.h"

#include <cstring>

namespace corvella::klondike {

MoveGenerator::MoveGenerator(const Position& position, bool drawThree, bool restrictedGame)
    : pos(position), draw3(drawThree), restricted(restrictedGame), stock(position.Reach(drawThree)),
      uses(position, drawThree, stock.Cards) {
    std::memset(topOf, -1, sizeof topOf);
    for (int c = 0; c < ColumnCount; ++c) {
        if (pos.Len[c]) {
            topOf[pos.Cards[c][pos.Len[c] - 1]] = static_cast<int8_t>(c);
        } else if (firstEmpty < 0) {
            firstEmpty = c;
        }
    }
}

// Flattened: the generators below and the small checks of MoveUses become one function per
// position; as separate calls they cost the search a few per cent of its instructions.
[[gnu::flatten]] int MoveGenerator::Generate(Move* out) const {
    Move* end = ColumnTopsUp(out);
    end = RunsAcross(end);
    end = StockAndWasteMoves(end);
    if (!restricted) end = FoundationCardsDown(end);
    return static_cast<int>(end - out);
}

// Column top to foundation. Unless it turns a card over, it waits for a use: the suit's
// next card following it, or the card it uncovers going up or taking its twin, or the
// column it empties taking a King.
Move* MoveGenerator::ColumnTopsUp(Move* out) const {
    for (int c = 0; c < ColumnCount; ++c) {
        if (!pos.Len[c]) continue;
        int top = pos.Len[c] - 1;
        if (!pos.FitsFoundation(pos.Cards[c][top])) continue;
        int score;
        if (TurnsOver(c, top)) {
            score = MoveScore(MovePriority::UpTurningOver, pos.Down[c]);
        } else {
            if (!uses.UpUseful(c, top)) continue;
            score = MoveScore(top == 0 ? MovePriority::UpEmptyingColumn : MovePriority::UpWaiting);
        }
        *out++ = MakeMove(MoveKind::ColumnToFoundation, c, 0, 1, score);
    }
    return out;
}

// Runs between columns, each picked up from any face-up card.
Move* MoveGenerator::RunsAcross(Move* out) const {
    const RuleTables& rules = Rules();
    for (int s = 0; s < ColumnCount; ++s) {
        for (int i = pos.Down[s]; i < pos.Len[s]; ++i) {
            int base = pos.Cards[s][i];
            bool exposing = TurnsOver(s, i);
            // A lone card that turns a card over and fits its foundation goes up instead (it
            // can come down onto the same card later).
            if (exposing && i == pos.Len[s] - 1 && pos.FitsFoundation(base)) continue;
            if (rules.Rank[base] == 13) {
                // A King lies at the bottom of the face-up part; moving it to an empty column
                // is only a move when it uncovers a card (otherwise it swaps columns).
                if (exposing && firstEmpty >= 0) {
                    *out++ = MakeMove(MoveKind::ColumnToColumn, s, firstEmpty, pos.Len[s] - i,
                                      MoveScore(MovePriority::KingTurningOver, pos.Down[s]));
                }
                continue;
            }
            int targetA = topOf[rules.Parent[base][0]], targetB = topOf[rules.Parent[base][1]];
            if (targetA < 0 && targetB < 0) continue;
            int score;
            if (exposing) {
                score = MoveScore(MovePriority::RunTurningOver, pos.Down[s]);
            } else if (i == 0) {
                // The whole column moves: it waits until a King takes the gap.
                if (!uses.GapUseful()) continue;
                score = MoveScore(MovePriority::WholeColumnAcross);
            } else {
                if (!restricted) out = SwapsWithTheirUse(out, s, i, targetA, targetB);
                continue;
            }
            // (The run's length is only worked out here, where a move is made: kept through the
            // whole loop, it takes a register the loop needs.)
            int count = pos.Len[s] - i;
            if (exposing && targetA >= 0 && targetB >= 0) {
                // Either twin will do: a swap can put the run on the other one later, just
                // before that one is needed.
                *out++ = MakeMove(MoveKind::ColumnToColumn, s, Preferred(targetA, targetB), count, score);
                continue;
            }
            if (targetA >= 0) *out++ = MakeMove(MoveKind::ColumnToColumn, s, targetA, count, score);
            if (targetB >= 0) *out++ = MakeMove(MoveKind::ColumnToColumn, s, targetB, count, score);
        }
    }
    return out;
}

// The run from (s, i) moves from a face-up card u to u's twin. That changes nothing but
// which twin is exposed, so it is made only together with its use: u goes up, or the run's
// twin goes onto u. (No two swaps share a first use, so in some winning line each swap
// comes just before its use.)
Move* MoveGenerator::SwapsWithTheirUse(Move* out, int s, int i, int targetA, int targetB) const {
    const RuleTables& rules = Rules();
    int count = pos.Len[s] - i;
    int under = pos.Cards[s][i - 1];
    int twin = rules.Twin[pos.Cards[s][i]];
    for (int d : {targetA, targetB}) {
        if (d < 0) continue;
        auto pair = [&](MoveKind kind2, int a2, int b2, int n2, int pairScore) {
            *out++ = MakePair(MakeMove(MoveKind::ColumnToColumn, s, d, count, pairScore), kind2, a2, b2, n2);
        };
        // The second move may itself be one that waits; then it needs its own use.
        if (pos.FitsFoundation(under) && (TurnsOver(s, i - 1) || uses.UpUseful(s, i - 1))) {
            pair(MoveKind::ColumnToFoundation, s, 0, 1, MoveScore(MovePriority::SwapThenUp));
        }
        if ((pos.FaceUp >> twin) & 1) {
            // Its parents are u and the top of d, so away from column s it lies at the bottom of a
            // face-up part.
            int c = pos.Column[twin], j = pos.Index[twin];
            bool turns = TurnsOver(c, j);
            if (c != s && c != d && (turns || uses.GapUseful())) {
                pair(MoveKind::ColumnToColumn, c, s, pos.Len[c] - j,
                     turns ? MoveScore(MovePriority::SwapThenRunTurningOver, pos.Down[c])
                           : MoveScore(MovePriority::SwapThenWholeColumn));
            }
        } else if ((stock.Cards >> twin) & 1) {
            if (draw3 || uses.StockCardCanHold(twin, 12)) {
                for (int k = 0; k < stock.Count; ++k) {
                    if (pos.Talon[stock.Sizes[k] - 1] == twin) {
                        int score = MoveScore(MovePriority::SwapThenStockCard, 0, k);
                        pair(MoveKind::TalonToColumn, stock.Sizes[k], s, 1, score);
                    }
                }
            }
        } else if (pos.Found[rules.Suit[twin]] == rules.Rank[twin] && uses.DownUseful(twin, 3)) {
            pair(MoveKind::FoundationToColumn, rules.Suit[twin], s, 1, MoveScore(MovePriority::SwapThenFoundationCard));
        }
    }
    return out;
}

// Stock and waste cards. Draw three: taking a card out changes what later draws show,
// so it is always a real choice. Draw one: every stock card stays within reach, so the
// card waits for a use (the suit's next card following it up, or a kid going onto it).
Move* MoveGenerator::StockAndWasteMoves(Move* out) const {
    const RuleTables& rules = Rules();
    for (int k = 0; k < stock.Count; ++k) {
        int q = stock.Sizes[k];
        int card = pos.Talon[q - 1];
        bool fits = pos.FitsFoundation(card);
        if (fits && (draw3 || uses.NextCanFollow(card))) {
            *out++ = MakeMove(MoveKind::TalonToFoundation, q, 0, 1, MoveScore(MovePriority::StockUp, 0, k));
        }
        if (!draw3 && !uses.StockCardCanHold(card, 12)) continue;
        // Draw three: a card that fits its foundation goes there instead; it can come down
        // onto the same card later, when something is to be placed on it.
        if (draw3 && fits) continue;
        if (rules.Rank[card] == 13) {
            if (firstEmpty >= 0) {
                *out++ = MakeMove(MoveKind::TalonToColumn, q, firstEmpty, 1, MoveScore(MovePriority::StockKing, 0, k));
            }
            continue;
        }
        int score = MoveScore(MovePriority::StockAcross, 0, k);
        int targetA = topOf[rules.Parent[card][0]], targetB = topOf[rules.Parent[card][1]];
        if (draw3 && targetA >= 0 && targetB >= 0) {
            *out++ = MakeMove(MoveKind::TalonToColumn, q, Preferred(targetA, targetB), 1, score); // as with runs
            continue;
        }
        if (targetA >= 0) *out++ = MakeMove(MoveKind::TalonToColumn, q, targetA, 1, score);
        if (targetB >= 0) *out++ = MakeMove(MoveKind::TalonToColumn, q, targetB, 1, score);
    }
    return out;
}

// Foundation cards back down: each waits until a kid goes onto it, or until the card
// under it on the foundation comes down too. Where that use is a single move of a kid
// from a column's face-up part or the stock, the card comes down only together with it,
// in one step (as with swaps, the wait can end right before its use); a use that needs
// another waiting move first (a kid from a foundation or from its parent, the card under
// it) lets the card come down on its own.
Move* MoveGenerator::FoundationCardsDown(Move* out) const {
    const RuleTables& rules = Rules();
    for (int suit = 0; suit < 4; ++suit) {
        int rank = pos.Found[suit];
        if (rank < 2) continue;
        // Back on the table it would still be safe and go straight up again.
        if (pos.SafeUp(suit, rank)) continue;
        int card = MakeCode(suit, rank);
        int targets[2] = {-1, -1};
        if (rank == 13) {
            targets[0] = firstEmpty;
        } else {
            targets[0] = topOf[rules.Parent[card][0]];
            targets[1] = topOf[rules.Parent[card][1]];
        }
        if (targets[0] < 0 && targets[1] < 0) continue;
        bool alone = ComesDownAlone(card);
        for (int t : targets) {
            if (t < 0) continue;
            if (alone) {
                *out++ = MakeMove(MoveKind::FoundationToColumn, suit, t, 1, MoveScore(MovePriority::DownAlone));
            } else {
                out = FoundationCardWithItsUse(out, suit, card, t);
            }
        }
    }
    return out;
}

// The foundation card's use needs another waiting move first: the card under it coming down
// too, or a kid coming over from its parent or from a foundation.
bool MoveGenerator::ComesDownAlone(int card) const {
    const RuleTables& rules = Rules();
    int below = card - 1;
    if (rules.Rank[card] - 1 >= 2 && uses.CanBePlaced(below) && uses.DownUseful(below, 2)) return true;
    for (int i = 0; i < 2; ++i) {
        int kid = rules.Kid[card][i];
        if (kid == NoCard) break;
        bool fromParent = ((pos.FaceUp >> kid) & 1) && pos.Index[kid] > pos.Down[pos.Column[kid]];
        if ((fromParent || pos.OnFoundation(kid)) && uses.CanComeOver(kid, 3)) return true;
    }
    return false;
}

// The foundation card down onto column `target`, paired with each single move of a kid onto
// it: a run from the bottom of a column's face-up part, or a stock card.
Move* MoveGenerator::FoundationCardWithItsUse(Move* out, int suit, int card, int target) const {
    auto pair = [&](MoveKind kind2, int a2, int b2, int n2, int pairScore) {
        *out++ = MakePair(MakeMove(MoveKind::FoundationToColumn, suit, target, 1, pairScore), kind2, a2, b2, n2);
    };
    for (int i = 0; i < 2; ++i) {
        int kid = Rules().Kid[card][i];
        if (kid == NoCard) break;
        if ((pos.FaceUp >> kid) & 1) {
            int c = pos.Column[kid], j = pos.Index[kid];
            if (c == target || j != pos.Down[c] || !(pos.Down[c] > 0 || uses.GapUseful())) continue;
            pair(MoveKind::ColumnToColumn, c, target, pos.Len[c] - j,
                 pos.Down[c] > 0 ? MoveScore(MovePriority::DownThenRunTurningOver, pos.Down[c])
                                 : MoveScore(MovePriority::DownThenWholeColumn));
        } else if (((stock.Cards >> kid) & 1) && (draw3 || uses.StockCardCanHold(kid, 12))) {
            for (int k = 0; k < stock.Count; ++k) {
                if (pos.Talon[stock.Sizes[k] - 1] == kid) {
                    int score = MoveScore(MovePriority::DownThenStockCard, 0, k);
                    pair(MoveKind::TalonToColumn, stock.Sizes[k], target, 1, score);
                }
            }
        }
    }
    return out;
}

} // namespace corvella::klondike
