#pragma once
// Works out the key (and waste class) of the position a move leads to from the keys of the
// columns it changes, without playing it: most moves lead to known positions and are
// dropped, and playing each one to learn its key would cost more than the rest of the
// search. Only for the moves after which no safe move follows and the game is not won; the
// others are played to learn their key.
//
// Made afresh for each position; it holds the position by reference and must not outlive it.

#include "solver/Move.h"
#include "solver/Position.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace corvella::klondike {

class MoveKeys {
public:
    MoveKeys(const Position& position, bool draw3);

    // Fills in m.Key and m.Waste for a run or a stock card onto a column, a foundation card
    // down, a card up, or a pair of such moves; false when the move has to be played instead.
    bool KeyWithoutPlaying(Move& m) const;

private:
    bool KeyAfterFoundationMove(Move& m, int card) const;
    bool KeyAfterPair(Move& m) const;
    // Column c left with its first `length` cards: turns the new top over in columnKey when
    // it is face down. False when that is the last face-down card and the game may be won.
    bool TurnOverIfDown(int c, int length, uint64_t& columnKey) const;
    // After a move, with these foundations, column tops and stock, a safe move would follow.
    bool SafeMoveFollows(const uint8_t* found, uint64_t topsAfter, uint64_t talonMask) const {
        return (SafeCards(found) & (topsAfter | (draw3 ? 0 : talonMask))) != 0;
    }

    const Position& pos;
    bool draw3;
    uint64_t columns; // Position::ColumnSum()
    uint64_t safe;    // Position::SafeCards()
    uint64_t tops;    // Position::Tops()
};

inline MoveKeys::MoveKeys(const Position& position, bool drawThree)
    : pos(position), draw3(drawThree), columns(position.ColumnSum()), safe(position.SafeCards()),
      tops(position.Tops()) {}

[[gnu::always_inline]] inline bool MoveKeys::KeyWithoutPlaying(Move& m) const {
    if (m.Then) return KeyAfterPair(m);
    const ZobristKeys& keys = Keys();
    switch (m.Kind) {
    case MoveKind::ColumnToColumn: {
        int s = m.A, d = m.B, first = pos.Len[s] - m.N;
        uint64_t run = 0;
        for (int i = first; i < pos.Len[s]; ++i) run ^= keys.Card[pos.Cards[s][i]];
        uint64_t from = pos.ColumnKey[s] ^ run;
        if (first > 0 && ((safe >> pos.Cards[s][first - 1]) & 1)) return false;
        if (!TurnOverIfDown(s, first, from)) return false;
        uint64_t sum = columns + Mix(from) - pos.ColumnMix[s] + Mix(pos.ColumnKey[d] ^ run) - pos.ColumnMix[d];
        m.Key = MakeKey(sum, pos.TalonKey);
        m.Waste = static_cast<uint8_t>(WasteClass(draw3, pos.Waste, pos.TalonSize));
        return true;
    }
    case MoveKind::TalonToColumn: {
        int card = pos.Talon[m.A - 1];
        if ((safe >> card) & 1) return false;
        if (pos.LastTakeMayWin(draw3)) return false;
        uint64_t sum = columns + Mix(pos.ColumnKey[m.B] ^ keys.Card[card]) - pos.ColumnMix[m.B];
        m.Key = MakeKey(sum, pos.TalonKey ^ keys.Talon[card]);
        m.Waste = static_cast<uint8_t>(WasteClass(draw3, m.A - 1, pos.TalonSize - 1));
        return true;
    }
    case MoveKind::FoundationToColumn: {
        // Only the suit's own next card could become safe, and that is this card, which the
        // generator never brings down when it would go straight back up.
        int card = MakeCode(m.A, pos.Found[m.A]);
        uint64_t sum = columns + Mix(pos.ColumnKey[m.B] ^ keys.Card[card]) - pos.ColumnMix[m.B];
        m.Key = MakeKey(sum, pos.TalonKey);
        m.Waste = static_cast<uint8_t>(WasteClass(draw3, pos.Waste, pos.TalonSize));
        return true;
    }
    case MoveKind::ColumnToFoundation: return KeyAfterFoundationMove(m, pos.Cards[m.A][pos.Len[m.A] - 1]);
    case MoveKind::TalonToFoundation: return KeyAfterFoundationMove(m, pos.Talon[m.A - 1]);
    default: return false;
    }
}

// A card going up can make others safe: the key is known without playing when none of them
// lies where the safe moves take cards from (a column top, or in draw one the stock).
inline bool MoveKeys::KeyAfterFoundationMove(Move& m, int card) const {
    if (pos.FoundTotal + 1 == CardCodeCount) return false;
    uint8_t found[4] = {pos.Found[0], pos.Found[1], pos.Found[2], pos.Found[3]};
    ++found[Rules().Suit[card]];
    const ZobristKeys& keys = Keys();
    if (m.Kind == MoveKind::TalonToFoundation) {
        if (SafeMoveFollows(found, tops, pos.TalonMask & ~(uint64_t{1} << card))) return false;
        if (pos.LastTakeMayWin(draw3)) return false;
        m.Key = MakeKey(columns, pos.TalonKey ^ keys.Talon[card]);
        m.Waste = static_cast<uint8_t>(WasteClass(draw3, m.A - 1, pos.TalonSize - 1));
        return true;
    }
    int s = m.A, top = pos.Len[s] - 1;
    uint64_t topsAfter = tops & ~(uint64_t{1} << card);
    uint64_t from = pos.ColumnKey[s] ^ keys.Card[card];
    if (top > 0) topsAfter |= uint64_t{1} << pos.Cards[s][top - 1];
    if (!TurnOverIfDown(s, top, from)) return false;
    if (SafeMoveFollows(found, topsAfter, pos.TalonMask)) return false;
    m.Key = MakeKey(columns + Mix(from) - pos.ColumnMix[s], pos.TalonKey);
    m.Waste = static_cast<uint8_t>(WasteClass(draw3, pos.Waste, pos.TalonSize));
    return true;
}

// The same for the two moves of a pair: a swap of a run onto the other twin (its source's
// card under the run stays face up) or a foundation card down, then the move that uses it,
// which lands on the card just exposed or brought down, or takes that card up.
[[gnu::always_inline]] inline bool MoveKeys::KeyAfterPair(Move& m) const {
    const ZobristKeys& keys = Keys();
    uint64_t columnKey[ColumnCount];
    std::copy(std::begin(pos.ColumnKey), std::end(pos.ColumnKey), columnKey);
    uint8_t found[4] = {pos.Found[0], pos.Found[1], pos.Found[2], pos.Found[3]};
    uint64_t talonKey = pos.TalonKey, talonMask = pos.TalonMask;
    uint64_t topsAfter = tops;
    int waste = pos.Waste, talonSize = pos.TalonSize, foundTotal = pos.FoundTotal;
    uint32_t changed = 0;
    auto toggle = [&](int c, int card) {
        columnKey[c] ^= keys.Card[card];
        changed |= 1u << c;
    };
    // Column c, whose cards in the position it keeps, left with the first `length` of them.
    auto uncover = [&](int c, int length) {
        if (length > 0) topsAfter |= uint64_t{1} << pos.Cards[c][length - 1];
        return TurnOverIfDown(c, length, columnKey[c]);
    };
    // The first move, and the card the second one lands on or takes up.
    int held;
    if (m.Kind == MoveKind::ColumnToColumn) {
        int from = m.A, to = m.B, first = pos.Len[from] - m.N;
        topsAfter &= ~(uint64_t{1} << pos.Cards[to][pos.Len[to] - 1]);
        for (int i = first; i < pos.Len[from]; ++i) {
            toggle(from, pos.Cards[from][i]);
            toggle(to, pos.Cards[from][i]);
        }
        held = pos.Cards[from][first - 1];
        topsAfter |= uint64_t{1} << held;
        if (m.Kind2 == MoveKind::ColumnToFoundation) {
            toggle(from, held);
            topsAfter &= ~(uint64_t{1} << held);
            ++found[Rules().Suit[held]];
            ++foundTotal;
            if (!uncover(from, first - 1)) return false;
        }
    } else if (m.Kind == MoveKind::FoundationToColumn) {
        held = MakeCode(m.A, found[m.A]);
        --found[m.A];
        --foundTotal;
        if (pos.Len[m.B]) topsAfter &= ~(uint64_t{1} << pos.Cards[m.B][pos.Len[m.B] - 1]);
        toggle(m.B, held);
        topsAfter |= uint64_t{1} << held;
    } else {
        return false;
    }
    // The second move, when it places a card on `held`.
    switch (m.Kind2) {
    case MoveKind::ColumnToFoundation: break; // done above
    case MoveKind::ColumnToColumn: {
        int from = m.A2, first = pos.Len[from] - m.N2;
        topsAfter &= ~(uint64_t{1} << held);
        for (int i = first; i < pos.Len[from]; ++i) {
            toggle(from, pos.Cards[from][i]);
            toggle(m.B2, pos.Cards[from][i]);
        }
        if (!uncover(from, first)) return false;
        break;
    }
    case MoveKind::TalonToColumn: {
        int card = pos.Talon[m.A2 - 1];
        topsAfter &= ~(uint64_t{1} << held);
        topsAfter |= uint64_t{1} << card;
        toggle(m.B2, card);
        talonKey ^= keys.Talon[card];
        talonMask ^= uint64_t{1} << card;
        waste = m.A2 - 1;
        --talonSize;
        if (pos.LastTakeMayWin(draw3)) return false;
        break;
    }
    case MoveKind::FoundationToColumn: {
        int card = MakeCode(m.A2, found[m.A2]);
        --found[m.A2];
        --foundTotal;
        topsAfter &= ~(uint64_t{1} << held);
        topsAfter |= uint64_t{1} << card;
        toggle(m.B2, card);
        break;
    }
    default: return false;
    }
    if (foundTotal == CardCodeCount) return false;
    if (SafeMoveFollows(found, topsAfter, talonMask)) return false;
    uint64_t sum = columns;
    for (int c = 0; c < ColumnCount; ++c) {
        if (changed & (1u << c)) sum += Mix(columnKey[c]) - pos.ColumnMix[c];
    }
    m.Key = MakeKey(sum, talonKey);
    m.Waste = static_cast<uint8_t>(WasteClass(draw3, waste, talonSize));
    return true;
}

inline bool MoveKeys::TurnOverIfDown(int c, int length, uint64_t& columnKey) const {
    if (length == 0 || length != pos.Down[c]) return true;
    if (pos.LastTurnMayWin(draw3)) return false;
    const ZobristKeys& keys = Keys();
    columnKey ^= keys.Down[c][length] ^ keys.Down[c][length - 1] ^ keys.Card[pos.Cards[c][length - 1]];
    return true;
}

} // namespace corvella::klondike
