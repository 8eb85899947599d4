/*
 * Looks through a position for useful moves, only reading the piles. Run goes through the table's
 * moves first, then the waste's top card, and each find passes through AddHint, which sets `found`
 * and appends to the caller's list if there is one. The stock check has to come last, because it
 * gives up as soon as `found` is set. Nothing clears `found`, so one object serves one search.
 */
#include "core/rules/HintSearch.h"

#include "model/CardSuit.h"

#include <cstddef>

namespace corvella {

namespace {

using Cards = TablePiles::Cards;

// An empty foundation takes an Ace of any suit; after that its top card fixes the suit and the
// next rank.
bool FitsFoundation(const Cards& foundation, const TableCard& card) {
    return foundation.empty() ? card.Number == 1
                              : foundation.back().Suit == card.Suit && foundation.back().Number == card.Number - 1;
}

bool FitsColumn(const Cards& column, const TableCard& card) {
    return column.empty() ? card.Number == 13
                          : column.back().Number == card.Number + 1 && column.back().IsRed() != card.IsRed();
}

} // namespace

bool HintSearch::Run() {
    // The bench's budget for the whole search on a crowded table is 20 µs: no allocation
    // but the listed hints.
    CheckGamePoolToCollect();
    CheckGamePoolColumn();
    CheckOpenCardsToCollect();
    CheckOpenCardsToGamePool();
    CheckOpenCardsToFlip();
    return found;
}

// Ranks fall by one and colours alternate along a run, so parity and colour change together. Red 8
// with black 7 or with red 6 passes; red 8 with black 6 fails.
bool HintSearch::CheckCardColor(const TableCard& fromcard, const TableCard& tocard) {
    const bool sameParity = (fromcard.Number % 2) == (tocard.Number % 2);
    const bool sameColour = fromcard.IsRed() == tocard.IsRed();
    return sameParity == sameColour;
}

void HintSearch::AddHint(int32_t from, int32_t to, bool last) {
    found = true;
    if (hints) hints->emplace_back(from, to, last);
}

void HintSearch::CheckGamePoolToCollect() {
    for (int32_t column = 0; column < Pile::ColumnCount; ++column) {
        const Cards& cards = piles.Columns[static_cast<size_t>(column)];
        if (cards.empty() || !cards.back().FaceUp) continue;
        for (int32_t f = 0; f < Pile::FoundationCount; ++f) {
            if (FitsFoundation(piles.Foundations[static_cast<size_t>(f)], cards.back())) {
                AddHint(column, f + Pile::FirstFoundation, true);
                // An Ace fits every empty foundation; stopping here lists it once.
                break;
            }
        }
    }
}

void HintSearch::CheckGamePoolColumn() {
    for (int32_t k = 0; k < Pile::ColumnCount; ++k) {
        const Cards& target = piles.Columns[static_cast<size_t>(k)];
        for (int32_t j = 0; j < Pile::ColumnCount; ++j) {
            const Cards& source = piles.Columns[static_cast<size_t>(j)];
            if (j == k || source.empty()) continue;
            if (!target.empty()) {
                // Only a run that turns a face-down card up or empties its column is useful.
                const TableCard& f = target.back();
                // A cheap way out before the scan: if the source's top card cannot end a run
                // hanging from `f`, no card under it in that run can fit either. For a red 8 and
                // the run black 7, red 6, the red 6 passes.
                if (!CheckCardColor(f, source.back())) continue;
                for (size_t g = 0; g < source.size(); ++g) {
                    const TableCard& card = source[g];
                    if (!card.FaceUp || card.Number != f.Number - 1 || card.IsRed() == f.IsRed()) continue;
                    // With a red 9 as target and a source of face-down card, red 9, black 8, the
                    // black 8 fits but lies on a face-up card, so moving it would gain nothing and
                    // is not listed. The test for g == 0 must come first, as it guards the index g
                    // - 1.
                    if (g == 0 || !source[g - 1].FaceUp) AddHint(j, k, false);
                    break;
                }
            } else {
                // A King that already lies at the bottom gains nothing from an empty column.
                for (size_t g = 1; g < source.size(); ++g) {
                    // The King is listed once for each empty column, unlike a King on the waste.
                    if (source[g].FaceUp && source[g].Number == 13) AddHint(j, k, false);
                }
            }
        }
    }
}

void HintSearch::CheckOpenCardsToCollect() {
    if (piles.Waste.empty()) return;
    const TableCard& waste = piles.Waste.back();
    for (int32_t f = 0; f < Pile::FoundationCount; ++f) {
        const Cards& foundation = piles.Foundations[static_cast<size_t>(f)];
        if (foundation.empty()) {
            // An Ace is shown once, on the first empty foundation.
            if (waste.Number == 1) {
                AddHint(Pile::Waste, f + Pile::FirstFoundation, true);
                return;
            }
        } else if (FitsFoundation(foundation, waste)) {
            AddHint(Pile::Waste, f + Pile::FirstFoundation, true);
        }
    }
}

void HintSearch::CheckOpenCardsToGamePool() {
    if (piles.Waste.empty()) return;
    const TableCard& waste = piles.Waste.back();
    // Every column that fits is listed: a black 6 with two red 7s open gives two hints.
    for (int32_t k = 0; k < Pile::ColumnCount; ++k) {
        const Cards& column = piles.Columns[static_cast<size_t>(k)];
        if (column.empty()) {
            // A King is shown once, on the first empty column.
            if (waste.Number == 13) {
                AddHint(Pile::Waste, k, true);
                return;
            }
        } else if (FitsColumn(column, waste)) {
            AddHint(Pile::Waste, k, true);
        }
    }
}

void HintSearch::CheckOpenCardsToFlip() {
    // Reads the result of the four checks before it, so a move on the table hides the stock hint.
    if (found) return;
    const Cards& waste = piles.Waste;
    const Cards& stock = piles.Stock;
    const size_t wasteSize = waste.size();
    const size_t stockSize = stock.size();

    // The cards that would show on top of the waste after each draw.
    auto playable = [&](const TableCard& card) { return CheckCardCanMoveToPoolAndCollect(card); };
    bool playableFound = false;

    // The next pass, from the waste, while a redeal is allowed.
    if (passLeft && wasteSize > 0) {
        if (!drawThree) {
            // Drawing one at a time, every waste card comes to the top once in the next pass.
            for (size_t i = 0; i < wasteSize && !playableFound; ++i) playableFound = playable(waste[i]);
        } else {
            // A redeal brings the waste back bottom card first, so each draw of three shows its
            // third card. With 8 waste cards and no stock these are indexes 2 and 5, and the short
            // last draw shows index 7.
            for (size_t i = 2; i < wasteSize && !playableFound; i += 3) playableFound = playable(waste[i]);
            if (!playableFound && wasteSize % 3 != 0) playableFound = playable(waste.back());
        }
    }
    // The rest of this pass, from the stock.
    if (!playableFound && stockSize > 0) {
        if (!drawThree) {
            for (size_t i = 0; i < stockSize && !playableFound; ++i) playableFound = playable(stock[i]);
        } else {
            // The stock is drawn from its end, so the third card of a draw lies three below it.
            // With 8 cards that is index 5, then 2, and the two left over show index 0. The bound
            // i >= 3 also keeps the unsigned i - 3 from wrapping.
            for (size_t i = stockSize; i >= 3 && !playableFound; i -= 3) playableFound = playable(stock[i - 3]);
            if (!playableFound && stockSize % 3 != 0) playableFound = playable(stock.front());
        }
    }
    // Draw three only: the pass after the next redeal, waste bottom-up then stock top-down.
    if (!playableFound && drawThree && passLeft && wasteSize > 0 && stockSize > 0) {
        // Joining both piles shifts the groups of three when the waste is no multiple of 3. With 4
        // waste and 3 stock cards the tops are waste[2], stock[1] and at last stock[0], found
        // without building the joined pile.
        const size_t total = wasteSize + stockSize;
        auto at = [&](size_t index) -> const TableCard& {
            return index < wasteSize ? waste[index] : stock[stockSize - 1 - (index - wasteSize)];
        };
        for (size_t i = 2; i < total && !playableFound; i += 3) playableFound = playable(at(i));
        if (!playableFound && total % 3 != 0) playableFound = playable(at(total - 1));
    }
    // One hint stands for the whole stock, whichever card was playable and however many draws away
    // it is.
    if (playableFound) AddHint(Pile::Stock, Pile::StockHint, false);
}

// A single fitting pile of either sort is enough. FaceUp is not asked, so cards still face down in
// the stock can be tested.
bool HintSearch::CheckCardCanMoveToPoolAndCollect(const TableCard& card) const {
    for (const Cards& column : piles.Columns)
        if (FitsColumn(column, card)) return true;
    for (const Cards& foundation : piles.Foundations)
        if (FitsFoundation(foundation, card)) return true;
    return false;
}

} // namespace corvella
