/*
 * Builds the search's position from a table layout: columns first, then waste and stock joined
 * into one talon, then foundation heights, with the hash keys and card masks filled in along the
 * way.
 */
#include "solver/Position.h"

namespace corvella::klondike {

Position Position::FromLayout(const TableLayout& layout) {
    Position pos{};
    for (int c = 0; c < ColumnCount; ++c) {
        const TableLayout::Column& column = layout.Columns[c];
        for (CardCode code : column.Down) {
            pos.Column[code] = static_cast<int8_t>(c);
            pos.Index[code] = static_cast<int8_t>(pos.Len[c]);
            pos.Cards[c][pos.Len[c]++] = code;
        }
        for (CardCode code : column.Up) {
            pos.Column[code] = static_cast<int8_t>(c);
            pos.Index[code] = static_cast<int8_t>(pos.Len[c]);
            pos.Cards[c][pos.Len[c]++] = code;
            pos.FaceUp |= uint64_t{1} << code;
        }
        pos.Down[c] = static_cast<uint8_t>(column.Down.size());
        pos.DownTotal += pos.Down[c];
        // The key holds how many cards are face down, not which. Turning one over with three down
        // swaps Down[c][3] for Down[c][2] and adds the card's own key.
        uint64_t key = Keys().Down[c][pos.Down[c]];
        for (CardCode code : column.Up) key ^= Keys().Card[code];
        pos.ColumnKey[c] = key;
        pos.Refresh(c);
    }
    for (CardCode code : layout.Waste) pos.Talon[pos.TalonSize++] = code;
    pos.Waste = pos.TalonSize;
    // Stock goes in back to front behind the waste: with three waste cards, Talon[3] is the
    // stock's last card.
    for (auto it = layout.Stock.rbegin(); it != layout.Stock.rend(); ++it) pos.Talon[pos.TalonSize++] = *it;
    for (int i = 0; i < pos.TalonSize; ++i) {
        pos.TalonKey ^= Keys().Talon[pos.Talon[i]];
        pos.TalonMask |= uint64_t{1} << pos.Talon[i];
    }
    for (int f = 0; f < 4; ++f) {
        if (layout.Foundations[f].empty()) continue;
        // Piles may come in any suit order, so the first card names the suit; an empty pile leaves
        // its height at 0.
        int suit = CodeSuit(layout.Foundations[f][0]);
        pos.Found[suit] = static_cast<uint8_t>(layout.Foundations[f].size());
        pos.FoundTotal += pos.Found[suit];
    }
    return pos;
}

} // namespace corvella::klondike
