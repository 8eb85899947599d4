/*
 * Keeps each pile as a vector with its top card at the back, and plays a step on it only when the
 * rules allow it. A table is filled from a deal or a layout, then Replay feeds it the steps in
 * order. Each step answers with an empty string or the reason it was refused, and the first
 * refusal ends the run. A step is judged on the table its predecessors left, so a line can only be
 * checked from its start. The win test comes after the last step.
 */
#include "solver/SolutionReplay.h"

#include <algorithm>

namespace corvella {

namespace {

// Ranks run from 1 for an Ace to 13 for a King; suits 0 and 1 are the red ones.
struct TableCard {
    int Rank;
    int Suit;
    bool FaceUp;
};

bool Red(const TableCard& card) { return card.Suit < 2; }

TableCard FromCode(CardCode code, bool faceUp) { return {CodeRank(code), CodeSuit(code), faceUp}; }

// Pile numbers as the game uses them: -2 stock, -1 waste, 0..6 columns, 7..10 foundations.
class ReplayTable {
public:
    ReplayTable(const TableLayout& layout, int drawCount) : draw(drawCount) {
        for (int c = 0; c < 7; ++c) {
            // The face-down cards go in first, so they lie beneath the face-up ones.
            for (CardCode code : layout.Columns[c].Down) columns[c].push_back(FromCode(code, false));
            for (CardCode code : layout.Columns[c].Up) columns[c].push_back(FromCode(code, true));
        }
        for (CardCode code : layout.Stock) stock.push_back(FromCode(code, false));
        for (CardCode code : layout.Waste) waste.push_back(FromCode(code, true));
        for (int f = 0; f < 4; ++f) {
            for (CardCode code : layout.Foundations[f]) foundations[f].push_back(FromCode(code, true));
        }
    }

    // Deals a full stock: for sweep i, columns i..6 each take the stock's top card, the one
    // for column i face up.
    ReplayTable(const Deal& deal, int drawCount) : draw(drawCount) {
        // The last entry becomes the stock's top and is dealt first. The sweeps take 7 + 6 + ... +
        // 1 = 28 cards, so the deal must hold at least that many.
        for (CardCode code : deal.Entries) stock.push_back(FromCode(code, false));
        for (int sweep = 0; sweep < 7; ++sweep) {
            for (int c = sweep; c < 7; ++c) {
                TableCard card = stock.back();
                stock.pop_back();
                // Column c gets its last card in sweep c, so its top card is the one face up.
                card.FaceUp = c == sweep;
                columns[c].push_back(card);
            }
        }
    }

    // Empty when the step was legal and has been played.
    std::string Play(const SolutionStep& step) {
        switch (step.Kind) {
        case SolutionStep::StepKind::Draw: return Draw();
        case SolutionStep::StepKind::Redeal: return Redeal();
        case SolutionStep::StepKind::Move: return Move(step.From, step.To, step.Count);
        }
        return "unknown step";
    }

    // Counting is enough for piles built by Move: it takes an Ace first and then the next rank of
    // the same suit, so the thirteenth card is the King.
    bool Won() const {
        return std::all_of(std::begin(foundations), std::end(foundations),
                           [](const std::vector<TableCard>& pile) { return pile.size() == 13; });
    }

private:
    std::string Draw() {
        if (stock.empty()) return "draw from an empty stock";
        // In draw three a stock of two cards gives both; running short is not an error.
        size_t n = draw == 3 ? std::min<size_t>(3, stock.size()) : 1;
        for (size_t i = 0; i < n; ++i) {
            TableCard card = stock.back();
            stock.pop_back();
            card.FaceUp = true;
            waste.push_back(card);
        }
        return {};
    }

    std::string Redeal() {
        if (!stock.empty()) return "redeal while the stock holds cards";
        if (waste.empty()) return "redeal with an empty waste";
        // Taking cards from the waste's top reverses it, so the card drawn first is the stock's
        // top again and the next pass keeps the same order.
        while (!waste.empty()) {
            TableCard card = waste.back();
            waste.pop_back();
            card.FaceUp = false;
            stock.push_back(card);
        }
        return {};
    }

    // Null for the stock as well as for unknown numbers, so Move refuses both.
    std::vector<TableCard>* Pile(int pile) {
        if (pile == -1) return &waste;
        if (pile >= 0 && pile < 7) return &columns[pile];
        if (pile >= 7 && pile < 11) return &foundations[pile - 7];
        return nullptr;
    }

    // Makes every check before touching a pile, so a refused move leaves the table as it was.
    std::string Move(int from, int to, int count) {
        std::vector<TableCard>* source = Pile(from);
        std::vector<TableCard>* target = Pile(to);
        // The waste is a valid source but not a target, hence the test for a negative target.
        if (!source || !target || to < 0) return "no such pile";
        if (from == to) return "move onto its own pile";
        if (count < 1 || static_cast<size_t>(count) > source->size()) return "not that many cards";
        if (from < 0 || from >= 7) {
            if (count != 1) return "only the top card leaves the waste or a foundation";
        }
        // With five cards and a count of 3, first is 2: card 2 is the base, and cards 3 and 4 must
        // each be one rank lower than the card beneath and of the other colour.
        size_t first = source->size() - count;
        for (size_t i = first; i < source->size(); ++i) {
            if (!(*source)[i].FaceUp) return "a face-down card cannot be picked up";
            if (i > first) {
                const TableCard& below = (*source)[i - 1];
                const TableCard& above = (*source)[i];
                if (above.Rank + 1 != below.Rank || Red(above) == Red(below))
                    return "the cards picked up are not a run";
            }
        }
        // Only the deepest card of the run touches the target, so it alone decides the fit.
        const TableCard& base = (*source)[first];
        if (to < 7) {
            if (target->empty()) {
                if (base.Rank != 13) return "only a King goes to an empty column";
            } else {
                const TableCard& top = target->back();
                if (top.Rank != base.Rank + 1 || Red(top) == Red(base)) return "the card does not fit the column";
            }
        } else {
            if (count != 1) return "one card at a time goes to a foundation";
            if (target->empty()) {
                if (base.Rank != 1) return "only an Ace starts a foundation";
            } else {
                const TableCard& top = target->back();
                if (top.Suit != base.Suit || top.Rank + 1 != base.Rank) return "the card does not fit the foundation";
            }
        }
        // The cards are copied before the source shrinks. The piles must differ, which was checked
        // above, since a vector cannot insert a range of its own elements.
        target->insert(target->end(), source->begin() + static_cast<long>(first), source->end());
        source->resize(first);
        // The game turns a column's newly exposed card face up at once.
        if (from >= 0 && from < 7 && !source->empty()) source->back().FaceUp = true;
        return {};
    }

    int draw;
    std::vector<TableCard> stock, waste;
    std::vector<TableCard> columns[7];
    std::vector<TableCard> foundations[4];
};

// A refused step leaves its zero-based index in FailedStep, while a legal line that falls short
// sets Error and keeps -1. An empty list wins only on a table that is already complete.
ReplayResult Replay(ReplayTable& table, const std::vector<SolutionStep>& steps) {
    ReplayResult result;
    for (size_t i = 0; i < steps.size(); ++i) {
        std::string error = table.Play(steps[i]);
        if (!error.empty()) {
            result.FailedStep = static_cast<int>(i);
            result.Error = "step " + std::to_string(i) + " (" + steps[i].ToString() + "): " + error;
            return result;
        }
    }
    result.Won = table.Won();
    if (!result.Won) result.Error = "the foundations are not full after the last step";
    return result;
}

} // namespace

ReplayResult ReplaySolution(const Deal& deal, int drawCount, const std::vector<SolutionStep>& steps) {
    ReplayTable table(deal, drawCount);
    return Replay(table, steps);
}

ReplayResult ReplaySolution(const TableLayout& layout, int drawCount, const std::vector<SolutionStep>& steps) {
    ReplayTable table(layout, drawCount);
    return Replay(table, steps);
}

} // namespace corvella
