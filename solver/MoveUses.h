#pragma once
// Which moves can wait. A move that turns no card over and (in draw three) leaves the stock
// alone can be put off until a later move needs it; moving it later past any move that does
// not need it keeps every line legal. So a winning line exists in which each such move is
// followed, up to its first use, only by other such moves. Those never turn a card over and
// never change which stock cards a draw-three pass shows, so a waiting move is only made
// when its use can come about that way: "soon" below means face up on the table or showing
// in the stock (any stock card in draw one), "on a foundation" means at any height there,
// since cards above it can come down in the meantime. A waiting move with no use at all
// can go to the very end, where nothing is face down and the collection finishes the game.
//
// Made afresh for each position the move generator looks at; it holds the position by
// reference and must not outlive it. Everything is inline: only the move generator asks,
// many times per position, and the compiler can then fit the recursive checks to the
// depths they are asked with.

#include "solver/Position.h"

#include <cstdint>

namespace corvella::klondike {

class MoveUses {
public:
    // `inReach`: the stock and waste cards draws can show now (StockReach::Cards).
    MoveUses(const Position& position, bool draw3, uint64_t inReach);

    // A column emptied now could be filled by a King.
    bool GapUseful() const { return gapUseful; }
    bool CanComeOver(int card, int depth) const;
    bool CanGoUpSoon(int card) const;
    bool CanHold(int card) const;
    bool CanBePlaced(int card) const;
    bool StockCardCanHold(int card, int depth) const;
    bool NextCanFollow(int card) const;
    bool UpUseful(int column, int index) const;
    bool DownUseful(int card, int depth) const;

private:
    const Position& pos;
    bool draw3;
    uint64_t soon;    // cards that can be picked up without turning a card or drawing anew
    uint64_t inReach; // stock and waste cards a draw can show now
    bool gapUseful = false;
};

inline MoveUses::MoveUses(const Position& position, bool drawThree, uint64_t cardsInReach)
    : pos(position), draw3(drawThree), soon(position.FaceUp | (drawThree ? cardsInReach : position.TalonMask)),
      inReach(cardsInReach) {
    bool kingSoon = false;    // a King can reach an empty column
    bool kingWaiting = false; // ... by a move that can itself wait (from a foundation or a draw-one stock)
    int empties = 0;
    for (int c = 0; c < ColumnCount; ++c) {
        if (!pos.Len[c]) {
            ++empties;
        } else if (pos.Down[c] > 0 && Rules().Rank[pos.Cards[c][pos.Down[c]]] == 13) {
            kingSoon = true;
        }
    }
    for (int suit = 0; suit < 4; ++suit) {
        if (pos.Found[suit] == 13) kingSoon = kingWaiting = true;
        int king = MakeCode(suit, 13);
        if ((inReach >> king) & 1) {
            kingSoon = true;
            if (!draw3) kingWaiting = true;
        }
    }
    // A gap is used by a King; with a gap already open only a King that can itself wait
    // could take that one first.
    gapUseful = kingSoon && (empties == 0 || kingWaiting);
}

// `card` could make a move that a waiting move was waiting for (placing it on the card that
// move exposed or brought down): from the bottom of a face-up part, turning a card over or
// leaving a gap a King can take; from the twin of its target parent, if that swap is itself
// of use; from the stock (draw one: if a kid can follow it); from a foundation.
inline bool MoveUses::CanComeOver(int card, int depth) const {
    if ((pos.FaceUp >> card) & 1) {
        int c = pos.Column[card], i = pos.Index[card];
        if (i == pos.Down[c]) return pos.Down[c] > 0 || gapUseful;
        if (depth == 0) return true;
        int under = pos.Cards[c][i - 1];
        return CanGoUpSoon(under) || CanComeOver(Rules().Twin[card], depth - 1);
    }
    if ((pos.TalonMask >> card) & 1) return draw3 ? ((inReach >> card) & 1) != 0 : StockCardCanHold(card, 12);
    // From a foundation it comes down only to hold a kid in turn.
    if (!pos.OnFoundation(card)) return false;
    if (depth == 0) return true;
    for (int i = 0; i < 2; ++i) {
        int kid = Rules().Kid[card][i];
        if (kid != NoCard && CanComeOver(kid, depth - 1)) return true;
    }
    return false;
}

// The cards of `card`'s suit between its foundation and it can all go up before it.
inline bool MoveUses::CanGoUpSoon(int card) const {
    int suit = Rules().Suit[card];
    for (int rank = pos.Found[suit] + 1; rank < Rules().Rank[card]; ++rank) {
        if (!((soon >> MakeCode(suit, rank)) & 1)) return false;
    }
    return true;
}

// Something could be placed on `card` there: one of its kids soon, or one on a foundation.
inline bool MoveUses::CanHold(int card) const {
    for (int i = 0; i < 2; ++i) {
        int kid = Rules().Kid[card][i];
        if (kid == NoCard) return false;
        if (CanComeOver(kid, 3)) return true;
    }
    return false;
}

// `card`, brought down from its foundation, would have a parent to go onto: one soon, or
// one on a foundation that can come down before it.
inline bool MoveUses::CanBePlaced(int card) const {
    bool placeable = false;
    for (int i = 0; i < 2; ++i) {
        int parent = Rules().Parent[card][i];
        placeable |= ((soon >> parent) & 1) || pos.OnFoundation(parent);
    }
    return placeable;
}

// Draw one: a stock card put on a column needs a kid to follow it from the table, a
// foundation, or the stock (that one needing a kid in turn).
inline bool MoveUses::StockCardCanHold(int card, int depth) const {
    for (int i = 0; i < 2; ++i) {
        int kid = Rules().Kid[card][i];
        if (kid == NoCard) return false;
        if (((pos.FaceUp >> kid) & 1) || pos.OnFoundation(kid)) return true;
        if (((pos.TalonMask >> kid) & 1) && depth > 0 && StockCardCanHold(kid, depth - 1)) return true;
    }
    return false;
}

// The suit's next card could follow `card` up: face up on the table or showing in the stock
// (draw one: a chain of stock cards of the suit that ends on the table).
inline bool MoveUses::NextCanFollow(int card) const {
    for (int rank = Rules().Rank[card] + 1; rank <= 13; ++rank) {
        int next = MakeCode(Rules().Suit[card], rank);
        if ((pos.FaceUp >> next) & 1) return true;
        if (draw3) return ((soon >> next) & 1) != 0;
        if (!((pos.TalonMask >> next) & 1)) return false;
    }
    return false;
}

// The top card at (column, index) going up, not turning a card over, has a use to wait for:
// the suit's next card following it, the card under it going up or taking its twin, or (when
// it empties the column) a King taking the gap.
inline bool MoveUses::UpUseful(int column, int index) const {
    int card = pos.Cards[column][index];
    if (NextCanFollow(card)) return true;
    if (index == 0) return gapUseful;
    return CanGoUpSoon(pos.Cards[column][index - 1]) || CanComeOver(Rules().Twin[card], 2);
}

// The foundation card `card` brought down has a use to wait for: a kid coming over onto it,
// or the card under it on the foundation coming down too (with a parent and a use of its own).
inline bool MoveUses::DownUseful(int card, int depth) const {
    if (CanHold(card)) return true;
    int rank = Rules().Rank[card];
    if (rank - 1 < 2 || depth == 0) return false;
    int below = card - 1;
    return CanBePlaced(below) && DownUseful(below, depth - 1);
}

} // namespace corvella::klondike
