// Undo: the newest record reversed by its kind, with the score the move had scored taken
// back through the score table.

#include "core/rules/TableRules.h"

#include <algorithm>

namespace corvella {

UndoResult TableRules::Undo() {
    UndoResult result;
    if (history.empty()) return result;
    result.Undone = true;
    result.Record = history.back();
    history.pop_back();
    const UserAction& action = result.Record;
    if (action.IsResetWashCard) {
        result.Moved = UndoCardsFromOpenToWash();
        // The pass comes back with the record, whether or not the waste could be rebuilt.
        if (terms.Scoring == Scoring::Vegas && tally.PassesLeft != -1) {
            ++tally.PassesLeft;
            result.PassReturned = true;
        }
    } else if (action.MoveCount > 0 && action.From != action.To) {
        if (action.From == Pile::Waste) result.Moved = UndoFromOpenList(action);
        else if (action.From == Pile::Stock) result.Moved = UndoFromWashList(action);
        else if (Pile::IsColumn(action.From)) result.Moved = UndoFormColumn(action, result.TurnedDown);
        else if (Pile::IsFoundation(action.From)) result.Moved = UndoFromCollectList(action);
    }
    CheckModel();
    return result;
}

int32_t TableRules::UndoCardsFromOpenToWash() {
    if (!piles.Waste.empty()) return 0;
    // The stock's top was the waste's bottom: taking the stock from the top down rebuilds
    // the waste in its former order.
    for (auto card = piles.Stock.rbegin(); card != piles.Stock.rend(); ++card) {
        piles.Waste.push_back(*card);
        piles.Waste.back().FaceUp = true;
    }
    const auto moved = static_cast<int32_t>(piles.Stock.size());
    piles.Stock.clear();
    if (moved > 0) TakeBackScore(MoveKind::Redeal);
    return moved;
}

int32_t TableRules::UndoFromWashList(const UserAction& action) {
    // The waste's top first, which restores the stock's former order.
    int32_t moved = 0;
    for (; moved < action.MoveCount && !piles.Waste.empty(); ++moved) {
        piles.Stock.push_back(piles.Waste.back());
        piles.Stock.back().FaceUp = false;
        piles.Waste.pop_back();
    }
    if (moved > 0) TakeBackScore(MoveKind::Draw);
    return moved;
}

bool TableRules::TurnDownTop(int32_t column, const UserAction& action) {
    TablePiles::Cards& home = *piles.List(column);
    if (!action.LastCardBack || home.empty()) return false;
    home.back().FaceUp = false;
    TakeBackScore(MoveKind::TurnOver);
    return true;
}

int32_t TableRules::UndoFormColumn(const UserAction& action, bool& turnedDown) {
    const int32_t origin = action.From;
    const int32_t to = action.To;
    if (!Pile::IsColumn(origin) || !(Pile::IsColumn(to) || Pile::IsFoundation(to))) return 0;
    TablePiles::Cards& home = *piles.List(origin);
    TablePiles::Cards& from = *piles.List(to);
    // A column gives back the run that went on it; a foundation its top card.
    const size_t count = Pile::IsColumn(to) ? std::min(static_cast<size_t>(action.MoveCount), from.size())
                                            : std::min<size_t>(1, from.size());
    if (count == 0) return 0;
    turnedDown = TurnDownTop(origin, action);
    const auto run = from.end() - static_cast<std::ptrdiff_t>(count);
    home.insert(home.end(), run, from.end());
    from.erase(run, from.end());
    TakeBackScore(CardMoveKind(origin, to));
    return static_cast<int32_t>(count);
}

int32_t TableRules::UndoFromOpenList(const UserAction& action) {
    const int32_t to = action.To;
    TablePiles::Cards* from = Pile::IsColumn(to) || Pile::IsFoundation(to) ? piles.List(to) : nullptr;
    if (!from || from->empty()) return 0;
    piles.Waste.push_back(from->back());
    from->pop_back();
    TakeBackScore(CardMoveKind(Pile::Waste, to));
    return 1;
}

int32_t TableRules::UndoFromCollectList(const UserAction& action) {
    const int32_t home = action.From;
    const int32_t to = action.To;
    TablePiles::Cards* from = Pile::IsColumn(to) || Pile::IsFoundation(to) ? piles.List(to) : nullptr;
    if (!from || from->empty()) return 0;
    piles.List(home)->push_back(from->back());
    from->pop_back();
    // A hop between foundations scored nothing, so its undo takes nothing back.
    TakeBackScore(CardMoveKind(home, to));
    return 1;
}

} // namespace corvella
