/*
 * Copies the table's piles into the card codes the solver works on, and carries a solver's line
 * back the other way by turning one step at a time into the matching call on the rules.
 */
#include "core/SolverPosition.h"

#include "model/CardSuit.h"
#include "solver/Cards.h"

#include <algorithm>

namespace corvella {

namespace {

CardCode Code(const TableCard& card) {
    return static_cast<CardCode>(MakeCode(static_cast<int>(card.Suit), card.Number));
}

std::vector<CardCode> Codes(const TablePiles::Cards& cards) {
    std::vector<CardCode> codes;
    codes.reserve(cards.size());
    for (const TableCard& card : cards) codes.push_back(Code(card));
    return codes;
}

} // namespace

TableLayout SolverLayout(const TablePiles& piles) {
    TableLayout layout;
    layout.Stock = Codes(piles.Stock);
    layout.Waste = Codes(piles.Waste);
    for (size_t c = 0; c < piles.Columns.size(); ++c) {
        // Each card goes by its own flag and both parts keep the column's order, so the split
        // loses nothing as long as no face-down card lies above a face-up one.
        for (const TableCard& card : piles.Columns[c])
            (card.FaceUp ? layout.Columns[c].Up : layout.Columns[c].Down).push_back(Code(card));
    }
    for (size_t f = 0; f < piles.Foundations.size(); ++f) layout.Foundations[f] = Codes(piles.Foundations[f]);
    return layout;
}

bool PlayStep(TableRules& rules, const SolutionStep& step) {
    switch (step.Kind) {
    // Draw gives a number, not a success flag: a result of zero counts as a refused step.
    case SolutionStep::StepKind::Draw: return rules.Draw() > 0;
    case SolutionStep::StepKind::Redeal: return rules.Redeal();
    case SolutionStep::StepKind::Move: return rules.Move(step.From, step.Count, step.To);
    }
    return false;
}

int RedealsIn(const std::vector<SolutionStep>& steps) {
    return static_cast<int>(std::count_if(steps.begin(), steps.end(), [](const SolutionStep& step) {
        return step.Kind == SolutionStep::StepKind::Redeal;
    }));
}

} // namespace corvella
