#pragma once
// The search's position: the table as fixed arrays, with the parts of its key kept up to
// date as cards move, and where each card lies so that rules look it up instead of scanning.
// The operations are inline: the search plays and takes back several moves for every
// position it expands, and they are most of what it does besides generating moves.

#include "solver/Cards.h"
#include "solver/Move.h"
#include "solver/RuleTables.h"
#include "solver/TableLayout.h"
#include "solver/ZobristKeys.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace corvella::klondike {

constexpr int MaxColumnCards = CardCodeCount; // a hand-made position may pile up any number of cards
constexpr int MaxTalon = static_cast<int>(TableLayout::MaxTalonCards);

// The card of this suit and rank may go up safely: every card that could ever lie on it
// (the other colour one rank below, and every card two ranks below) is up already.
inline bool SafeUp(const uint8_t* found, int suit, int rank) {
    return found[OppositeA(suit)] >= rank - 1 && found[OppositeB(suit)] >= rank - 1 && found[suit ^ 1] >= rank - 2;
}

// The cards the safe moves would take up if they lay on a column top, as bits.
inline uint64_t SafeCards(const uint8_t* found) {
    uint64_t safe = 0;
    for (int suit = 0; suit < 4; ++suit) {
        int rank = found[suit] + 1;
        if (rank <= 13 && SafeUp(found, suit, rank)) safe |= uint64_t{1} << MakeCode(suit, rank);
    }
    return safe;
}

// A position's key from the sum of its mixed column keys (so that columns count unordered)
// and the key of its stock and waste cards.
inline uint64_t MakeKey(uint64_t columns, uint64_t talonKey) { return columns + Mix(talonKey ^ 0x6A09E667F3BCC909ull); }

// Draw three: waste sizes 0, n and the multiples of three reach each other by draws and
// redeals alone (class 0, also every waste size of draw one); any other size w reaches
// w + 3, w + 6, ... and class 0, so a position seen with w covers those. Classes 1..16
// are the sizes 1, 2, 4, 5, 7, 8, ... in turn: a class covers the classes above it of
// the same parity, and every class covers class 0 (StateTable::Covers).
inline int WasteClass(bool draw3, int waste, int talonSize) {
    if (!draw3 || waste == talonSize || waste % 3 == 0) return 0;
    return 1 + 2 * (waste / 3) + (waste % 3 - 1);
}

// The stock and waste cards that draws and redeals alone bring to the top.
struct StockReach {
    uint8_t Sizes[MaxTalon]; // waste sizes at which a card shows on top, the nearest (fewest draws) first
    int Count = 0;
    uint64_t Cards = 0; // the cards showing at those sizes, as bits
};

struct Position {
    uint8_t Cards[ColumnCount][MaxColumnCards];
    uint8_t Len[ColumnCount];
    uint8_t Down[ColumnCount];
    // Stock and waste as one sequence in dealing order: the waste bottom to top, then the
    // stock top to bottom. Waste cards are Talon[0..Waste-1]; Talon[Waste-1] is playable.
    uint8_t Talon[MaxTalon];
    uint8_t TalonSize;
    uint8_t Waste;
    uint8_t Found[4];
    uint64_t ColumnKey[ColumnCount];
    uint64_t ColumnMix[ColumnCount];
    uint64_t TalonKey;
    uint64_t TalonMask; // bit per card in the stock or waste
    uint64_t FaceUp;    // bit per face-up column card
    // Where each column card lies (kept for face-down cards too, which never move).
    int8_t Column[CardCodeCount];
    int8_t Index[CardCodeCount];
    int DownTotal;
    int FoundTotal;

    // The layout must be one that TableLayout::Problem accepts.
    static Position FromLayout(const TableLayout& layout);

    // Plays a move, which must be legal here, and returns what Undo needs to take it back.
    Played Apply(const Move& m);
    void Undo(const Played& p);

    // The position's key leaves out the waste size; the closed set keeps, per key, which
    // waste sizes were seen (see WasteClass).
    uint64_t Hash() const { return MakeKey(ColumnSum(), TalonKey); }
    uint64_t ColumnSum() const {
        uint64_t h = 0;
        for (int c = 0; c < ColumnCount; ++c) h += ColumnMix[c];
        return h;
    }
    // The column tops, as bits.
    uint64_t Tops() const {
        uint64_t tops = 0;
        for (int c = 0; c < ColumnCount; ++c) {
            if (Len[c]) tops |= uint64_t{1} << Cards[c][Len[c] - 1];
        }
        return tops;
    }
    StockReach Reach(bool draw3) const;

    bool FitsFoundation(int card) const { return Found[Rules().Suit[card]] == Rules().Rank[card] - 1; }
    bool OnFoundation(int card) const { return Found[Rules().Suit[card]] >= Rules().Rank[card]; }
    bool SafeUp(int suit, int rank) const { return klondike::SafeUp(Found, suit, rank); }
    uint64_t SafeCards() const { return klondike::SafeCards(Found); }

    // Nothing is left face down (nor, in draw three, in the stock): the cards can be
    // collected in any order from here.
    bool TrivialWin(bool draw3) const { return DownTotal == 0 && (!draw3 || TalonSize == 0); }
    // Turning the last face-down card over, or in draw three taking the last stock card with
    // nothing face down, may leave a trivial win.
    bool LastTurnMayWin(bool draw3) const { return DownTotal == 1 && (!draw3 || TalonSize == 0); }
    bool LastTakeMayWin(bool draw3) const { return draw3 && DownTotal == 0 && TalonSize == 1; }

private:
    void Refresh(int c) { ColumnMix[c] = Mix(ColumnKey[c]); }
    // Places a card face up on column c.
    void Push(int c, uint8_t card) {
        Column[card] = static_cast<int8_t>(c);
        Index[card] = static_cast<int8_t>(Len[c]);
        Cards[c][Len[c]++] = card;
        ColumnKey[c] ^= Keys().Card[card];
        FaceUp |= uint64_t{1} << card;
    }
    uint8_t Pop(int c) {
        uint8_t card = Cards[c][--Len[c]];
        ColumnKey[c] ^= Keys().Card[card];
        FaceUp &= ~(uint64_t{1} << card);
        return card;
    }
    bool FlipIfNeeded(int c) {
        if (Len[c] == 0 || Len[c] != Down[c]) return false;
        int down = Down[c]--;
        int card = Cards[c][Len[c] - 1];
        ColumnKey[c] ^= Keys().Down[c][down] ^ Keys().Down[c][down - 1] ^ Keys().Card[card];
        FaceUp |= uint64_t{1} << card;
        --DownTotal;
        return true;
    }
    void Unflip(int c) {
        int down = ++Down[c];
        int card = Cards[c][Len[c] - 1];
        ColumnKey[c] ^= Keys().Down[c][down] ^ Keys().Down[c][down - 1] ^ Keys().Card[card];
        FaceUp &= ~(uint64_t{1} << card);
        ++DownTotal;
    }
    uint8_t TakeTalon(int q) {
        uint8_t card = Talon[q - 1];
        std::memmove(Talon + q - 1, Talon + q, static_cast<size_t>(TalonSize - q));
        --TalonSize;
        Waste = static_cast<uint8_t>(q - 1);
        TalonKey ^= Keys().Talon[card];
        TalonMask ^= uint64_t{1} << card;
        return card;
    }
    void PutBackTalon(int q, uint8_t card, uint8_t oldWaste) {
        std::memmove(Talon + q, Talon + q - 1, static_cast<size_t>(TalonSize - (q - 1)));
        Talon[q - 1] = card;
        ++TalonSize;
        Waste = oldWaste;
        TalonKey ^= Keys().Talon[card];
        TalonMask ^= uint64_t{1} << card;
    }
};

inline Played Position::Apply(const Move& m) {
    Played p{{m.Kind, m.A, m.B, m.N}, NoCard, false, Waste, TalonSize};
    switch (m.Kind) {
    case MoveKind::TalonToFoundation:
        p.Card = TakeTalon(m.A);
        ++Found[CodeSuit(p.Card)];
        ++FoundTotal;
        break;
    case MoveKind::TalonToColumn:
        p.Card = TakeTalon(m.A);
        Push(m.B, p.Card);
        Refresh(m.B);
        break;
    case MoveKind::ColumnToFoundation:
        p.Card = Pop(m.A);
        ++Found[CodeSuit(p.Card)];
        ++FoundTotal;
        p.Flipped = FlipIfNeeded(m.A);
        Refresh(m.A);
        break;
    case MoveKind::ColumnToColumn: {
        int first = Len[m.A] - m.N;
        p.Card = Cards[m.A][first];
        for (int i = first; i < Len[m.A]; ++i) {
            uint8_t card = Cards[m.A][i];
            Push(m.B, card);
            ColumnKey[m.A] ^= Keys().Card[card];
        }
        Len[m.A] = static_cast<uint8_t>(first);
        p.Flipped = FlipIfNeeded(m.A);
        Refresh(m.A);
        Refresh(m.B);
        break;
    }
    case MoveKind::FoundationToColumn:
        p.Card = static_cast<uint8_t>(MakeCode(m.A, Found[m.A]));
        --Found[m.A];
        --FoundTotal;
        Push(m.B, p.Card);
        Refresh(m.B);
        break;
    }
    return p;
}

inline void Position::Undo(const Played& p) {
    const Played::Step& m = p.M;
    switch (m.Kind) {
    case MoveKind::TalonToFoundation:
        --Found[CodeSuit(p.Card)];
        --FoundTotal;
        PutBackTalon(m.A, p.Card, p.OldWaste);
        break;
    case MoveKind::TalonToColumn:
        Pop(m.B);
        Refresh(m.B);
        PutBackTalon(m.A, p.Card, p.OldWaste);
        break;
    case MoveKind::ColumnToFoundation:
        if (p.Flipped) Unflip(m.A);
        Push(m.A, p.Card);
        --Found[CodeSuit(p.Card)];
        --FoundTotal;
        Refresh(m.A);
        break;
    case MoveKind::ColumnToColumn: {
        if (p.Flipped) Unflip(m.A);
        int first = Len[m.B] - m.N;
        for (int i = first; i < Len[m.B]; ++i) {
            uint8_t card = Cards[m.B][i];
            Push(m.A, card);
            ColumnKey[m.B] ^= Keys().Card[card];
        }
        Len[m.B] = static_cast<uint8_t>(first);
        Refresh(m.A);
        Refresh(m.B);
        break;
    }
    case MoveKind::FoundationToColumn:
        Pop(m.B);
        Refresh(m.B);
        ++Found[m.A];
        ++FoundTotal;
        break;
    }
}

inline StockReach Position::Reach(bool draw3) const {
    StockReach reach;
    // Counted in locals: the stores into Sizes could otherwise alias them.
    int count = 0;
    uint64_t cards = 0;
    auto add = [&](int q) {
        reach.Sizes[count++] = static_cast<uint8_t>(q);
        cards |= uint64_t{1} << Talon[q - 1];
    };
    int n = std::min<int>(TalonSize, MaxTalon), w = std::min<int>(Waste, n);
    if (n > 0 && !draw3) {
        if (w > 0) add(w);
        for (int q = w + 1; q <= n; ++q) add(q);
        for (int q = 1; q < w; ++q) add(q);
    } else if (n > 0) {
        uint32_t seen = 0;
        auto addOnce = [&](int q) {
            if (q < 1 || (seen & (1u << q))) return;
            seen |= 1u << q;
            add(q);
        };
        addOnce(w);
        for (int q = w + 3; q < n; q += 3) addOnce(q);
        addOnce(n);
        for (int q = 3; q < n; q += 3) addOnce(q);
    }
    reach.Count = count;
    reach.Cards = cards;
    return reach;
}

} // namespace corvella::klondike
