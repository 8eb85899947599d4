// Setting a game up, the legal moves, the moves themselves and the end of a game.

#include "core/rules/TableRules.h"

#include "base/Random.h"
#include "core/rules/HintSearch.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdio>
#include <string>

namespace corvella {

namespace {

constexpr size_t DeckSize = 52;
constexpr size_t HistoryRoom = 512; // undo records a long game makes before its history grows

} // namespace

// ---- Terms and tally ---------------------------------------------------------------------

TableTally TableRules::StartingTally(const TableTerms& terms) {
    TableTally start;
    // The deal is scored like a move: Vegas starts at -52, the other scorings at 0.
    start.Score = ScoreChange(MoveKind::Deal, terms.Scoring);
    const bool vegas = terms.Scoring == Scoring::Vegas;
    // Vegas gets as many passes as a draw has cards; in every other case PassesLeft keeps the
    // default of TableTally.
    if (vegas && (terms.DrawCount == DrawCount::One || terms.DrawCount == DrawCount::Three))
        start.PassesLeft = CardsPerDraw(terms.DrawCount);
    return start;
}

// ---- Setting up --------------------------------------------------------------------------

CardRecord TableRules::NewDeckCard(size_t index) {
    // `index` must be below 52. Each suit takes 13 places in a row: 27 gives rank 27 % 13 + 1 = 2
    // of suit 27 / 13 = 2.
    return {static_cast<int32_t>(index % 13) + 1, static_cast<CardSuit>(index / 13)};
}

std::vector<CardRecord> TableRules::NewDeck() {
    std::vector<CardRecord> deck;
    deck.reserve(DeckSize);
    for (size_t i = 0; i < DeckSize; ++i) deck.push_back(NewDeckCard(i));
    return deck;
}

void TableRules::Shuffle(std::vector<CardRecord>& deck, Random* rng) {
    // The cards left keep their order behind the drawn ones, as a hand drawing from a row.
    for (size_t drawn = 0; drawn < deck.size(); ++drawn) {
        const int left = static_cast<int>(deck.size() - drawn);
        // `k` must stay below `left`, as the rotation reaches first + k + 1. Without an Random
        // object it is 0 each time and the deck keeps its order.
        const auto k = static_cast<size_t>(rng ? rng->Range(0, left) : 0);
        const auto first = deck.begin() + static_cast<std::ptrdiff_t>(drawn);
        // Brings the card at `k` to the front and moves those before it back by one: A B C D with
        // k = 2 becomes C A B D. A swap would give another deck from the same draws.
        std::rotate(first, first + static_cast<std::ptrdiff_t>(k), first + static_cast<std::ptrdiff_t>(k) + 1);
    }
}

// The terms and the tally are left as they are.
void TableRules::Clear() {
    piles.Clear();
    history.clear();
    StartChecking();
}

void TableRules::SetStock(std::span<const CardRecord> deck) {
    piles.Clear();
    piles.ReserveRoom();
    history.clear();
    history.reserve(HistoryRoom);
    // The last card of `deck` becomes the stock's top, so it is the first one dealt or drawn.
    for (const CardRecord& card : deck) piles.Stock.push_back({card.Number, card.CardSuit, false});
    StartChecking();
}

bool TableRules::DealColumns() {
    // Both conditions are tested before any card moves, so a false return leaves the piles
    // untouched.
    if (piles.Stock.size() != DeckSize) return false;
    for (const TablePiles::Cards& column : piles.Columns)
        if (!column.empty()) return false;
    // Each sweep starts one column further right, so column k gets k + 1 cards and only its last,
    // dealt when column == sweep, lies face up. That deals 28 cards and leaves 24 in the stock.
    for (size_t sweep = 0; sweep < piles.Columns.size(); ++sweep) {
        for (size_t column = sweep; column < piles.Columns.size(); ++column) {
            TableCard card = piles.Stock.back();
            piles.Stock.pop_back();
            card.FaceUp = column == sweep;
            piles.Columns[column].push_back(card);
        }
    }
    CheckModel();
    return true;
}

// Replaces the piles and the history only; the terms and the tally are not touched.
void TableRules::Load(TablePiles saved, std::vector<UserAction> savedHistory) {
    piles = std::move(saved);
    history = std::move(savedHistory);
    StartChecking();
}

void TableRules::StartGame(std::span<const CardRecord> deck, const TableTerms& gameTerms) {
    terms = gameTerms;
    // Reads the terms, so they must be set first. SetStock then has to come before the deal, which
    // takes its cards from the stock and is checked against the count made there.
    tally = StartingTally(terms);
    SetStock(deck);
    DealColumns();
}

// ---- Legal moves -------------------------------------------------------------------------

bool TableRules::FitsColumn(const TablePiles::Cards& column, const TableCard& base) {
    if (column.empty()) return base.Number == 13;
    const TableCard& top = column.back();
    // A face-down top takes nothing, whatever its rank. A black 7 fits on an open red 8.
    return top.FaceUp && top.Number == base.Number + 1 && top.IsRed() != base.IsRed();
}

// Does not ask whether the card is face up; CanMove and FoundationFor test that before they call
// it.
bool TableRules::FitsFoundation(const TablePiles::Cards& foundation, const TableCard& card) {
    if (foundation.empty()) return card.Number == 1;
    return foundation.back().Suit == card.Suit && foundation.back().Number == card.Number - 1;
}

int32_t TableRules::RunLength(int32_t pile, size_t index) const {
    const TablePiles::Cards* cards = piles.List(pile);
    if (!cards || cards->empty() || pile == Pile::Stock) return 0;
    if (!Pile::IsColumn(pile)) return 1;
    // Face-down cards lie only under face-up ones, so the face-up cards from there up are
    // the top of the column.
    int32_t count = 0;
    // In a column of two face-down cards and an open 9, 8, 7, index 3 gives 2 and index 0 gives 3;
    // an index past the end gives 0.
    for (size_t i = index; i < cards->size(); ++i) count += (*cards)[i].FaceUp ? 1 : 0;
    return count;
}

bool TableRules::CanMove(int32_t from, int32_t count, int32_t to) const {
    if (from == to || count < 1 || from == Pile::Stock) return false;
    const TablePiles::Cards* source = piles.List(from);
    const TablePiles::Cards* target = piles.List(to);
    // List gives null for an unknown pile number. The size test also keeps the subtraction for
    // `base` from wrapping, and the cast is sound because `count` is at least 1 here.
    if (!source || !target || static_cast<size_t>(count) > source->size()) return false;
    if (!Pile::IsColumn(from) && count != 1) return false;
    const size_t base = source->size() - static_cast<size_t>(count);
    for (size_t i = base; i < source->size(); ++i)
        if (!(*source)[i].FaceUp) return false;
    // Only the run's lowest card is matched with the target. That the cards above it follow in
    // rank and colour is left to the card model, which keeps the open cards of a column one run.
    if (Pile::IsColumn(to)) return FitsColumn(*target, (*source)[base]);
    if (Pile::IsFoundation(to)) return count == 1 && FitsFoundation(*target, source->back());
    return false;
}

// The result is a pile number from 7 to 10, or -1 when no foundation takes the top card. The first
// one that fits wins, so an Ace goes to the first empty one.
int32_t TableRules::FoundationFor(int32_t pile) const {
    if (pile != Pile::Waste && !Pile::IsColumn(pile)) return -1;
    const TablePiles::Cards& cards = *piles.List(pile);
    if (cards.empty() || !cards.back().FaceUp) return -1;
    for (size_t f = 0; f < piles.Foundations.size(); ++f)
        if (FitsFoundation(piles.Foundations[f], cards.back())) return static_cast<int32_t>(f) + Pile::FirstFoundation;
    return -1;
}

// ---- Moves -------------------------------------------------------------------------------

int32_t TableRules::Draw() {
    // An empty stock leaves no undo record and does not redeal by itself.
    if (piles.Stock.empty()) return 0;
    const auto left = static_cast<int32_t>(piles.Stock.size());
    // Draw three takes what is left: with 2 cards in the stock it draws 2, and the record holds
    // that number.
    const int32_t count = terms.DrawCount == DrawCount::Three ? std::min(CardsPerDraw(DrawCount::Three), left) : 1;
    UserAction record;
    record.From = Pile::Stock;
    record.To = Pile::Waste;
    record.MoveCount = count;
    history.push_back(record);
    // Card by card, so the order turns over: the third card drawn ends on top of the waste.
    for (int32_t i = 0; i < count; ++i) {
        TableCard card = piles.Stock.back();
        piles.Stock.pop_back();
        card.FaceUp = true;
        piles.Waste.push_back(card);
    }
    AddScore(MoveKind::Draw);
    CheckModel();
    return count;
}

bool TableRules::Redeal() {
    if (!CanRedeal()) return false;
    UserAction record;
    record.IsResetWashCard = true;
    history.push_back(record);
    // From the waste's top down: its top becomes the stock's bottom.
    for (auto card = piles.Waste.rbegin(); card != piles.Waste.rend(); ++card) {
        piles.Stock.push_back(*card);
        piles.Stock.back().FaceUp = false;
    }
    piles.Waste.clear();
    // Counts down to 1 and no further; a value of 1 or less is left alone.
    if (tally.PassesLeft > 1) --tally.PassesLeft;
    AddScore(MoveKind::Redeal);
    CheckModel();
    return true;
}

bool TableRules::Move(int32_t from, int32_t count, int32_t to) {
    if (!CanMove(from, count, to)) return false;
    // CanMove has refused unknown piles and from == to, so both pointers are valid and the insert
    // cannot disturb `run`, which points into the other vector.
    TablePiles::Cards& source = *piles.List(from);
    TablePiles::Cards& target = *piles.List(to);
    const auto run = source.end() - count;
    target.insert(target.end(), run, source.end());
    source.erase(run, source.end());

    UserAction record;
    record.From = from;
    record.To = to;
    record.MoveCount = count;
    // The card the move leaves on top of its column turns up below, and its undo turns it back.
    record.LastCardBack = Pile::IsColumn(from) && !source.empty() && !source.back().FaceUp;
    // The record is made after the erase, when the exposed card is the source's top, and before
    // TurnUpColumnTops, which would hide that it was face down.
    history.push_back(record);
    // The turned card is scored on its own below: under Standard, a column card sent to a
    // foundation that exposes a face-down card brings 10 + 5.
    AddScore(CardMoveKind(from, to));
    TurnUpColumnTops();
    // Has to wait for the turning, since a face-down top card breaks the card model.
    CheckModel();
    return true;
}

void TableRules::TurnUpColumnTops() {
    // Normally only the move's own column shows a face-down top; a resumed table may show
    // others, and the first move turns them too.
    for (TablePiles::Cards& column : piles.Columns) {
        if (column.empty() || column.back().FaceUp) continue;
        column.back().FaceUp = true;
        AddScore(MoveKind::TurnOver);
    }
}

// ---- Hints and the end of a game ---------------------------------------------------------

bool TableRules::FindHints(std::vector<UserShowHintInfo>* hints) const {
    return HintSearch(piles, terms.DrawCount == DrawCount::Three, HasPassLeft(), hints).Run();
}

bool TableRules::IsWon() const {
    // Only the sizes are looked at; the order and suit of each foundation are kept by the moves.
    for (const TablePiles::Cards& foundation : piles.Foundations)
        if (foundation.size() < 13) return false;
    return true;
}

bool TableRules::CanCollectAll() const {
    // The simulated foundations: top rank and suit, rank -1 while empty.
    std::array<CardRecord, 4> tops{};
    // Works on copies of the top cards and on indexes, so the real piles stay as they are.
    for (size_t f = 0; f < tops.size(); ++f) {
        const TablePiles::Cards& foundation = piles.Foundations[f];
        tops[f] = foundation.empty() ? CardRecord{-1, CardSuit::Heart} : foundation.back().Record();
    }
    auto collect = [&](const TableCard& card) {
        // Stops at the first fit, so an Ace takes one empty place and not all of them.
        for (CardRecord& top : tops) {
            const bool fits =
                top.Number == -1 ? card.Number == 1 : top.CardSuit == card.Suit && top.Number == card.Number - 1;
            if (fits) {
                top = card.Record();
                return true;
            }
        }
        return false;
    };

    // Face-down cards count as face up: the real collection turns each one before it.
    int waste = static_cast<int>(piles.Waste.size()) - 1;
    std::array<int, 7> columnTops{};
    for (size_t k = 0; k < columnTops.size(); ++k) columnTops[k] = static_cast<int>(piles.Columns[k].size()) - 1;

    // Passes until one moves nothing: at most one waste card and one card per column each.
    bool movedAny = true;
    // Ends because every further pass needs a card collected in the one before. The order of the
    // piles does not matter: a card sent home never blocks another.
    while (movedAny) {
        movedAny = false;
        if (waste >= 0 && collect(piles.Waste[static_cast<size_t>(waste)])) {
            --waste;
            movedAny = true;
        }
        for (size_t k = 0; k < columnTops.size(); ++k) {
            if (columnTops[k] < 0) continue;
            if (collect(piles.Columns[k][static_cast<size_t>(columnTops[k])])) {
                --columnTops[k];
                movedAny = true;
            }
        }
    }
    // The stock is never collected from, so with each card on the table once, a single card left
    // there keeps its suit below 13 and the answer is false.
    return std::all_of(tops.begin(), tops.end(), [](const CardRecord& top) { return top.Number == 13; });
}

// ---- The debug check ---------------------------------------------------------------------

void TableRules::StartChecking() {
    // Taken whenever the table is set anew, as moves only shift cards and the count must not
    // change afterwards.
    cardCount = piles.CardCount();
#ifndef NDEBUG
    // A position that already breaks a rule when it is set up turns the check off, so later moves
    // are not blamed for it.
    checked = piles.BrokenRule().empty();
#endif
}

void TableRules::CheckModel() const {
#ifndef NDEBUG
    if (!checked) return;
    // The count comes first because BrokenRule accepts a table with cards missing and would not
    // notice a lost one.
    const std::string broken = piles.CardCount() != cardCount ? std::string("a card lost or made") : piles.BrokenRule();
    // Printed before the assert stops the program, which by itself would not say which rule broke.
    if (!broken.empty()) std::fprintf(stderr, "the table's rules broke the card model: %s\n", broken.c_str());
    assert(broken.empty());
#endif
}

} // namespace corvella
