/*
 * Looks up what a move and its undo add to the score, and names the kind of a move from its two
 * pile numbers. A caller gets the kind first and then asks for the change; the undo is worked out
 * from the same row, so the two cannot drift apart.
 */
#include "core/rules/ScoreTable.h"

#include "model/CardSuit.h"

#include <cstddef>

namespace corvella {

namespace {

// The table is indexed by kind: each row sits at its kind's number.
constexpr bool RowsInKindOrder() {
    for (size_t i = 0; i < ScoreRows.size(); ++i)
        if (static_cast<size_t>(ScoreRows[i].Kind) != i) return false;
    return true;
}
// RowOf indexes by the kind's number without a search, so a row out of place would score another
// kind's move; this stops the build instead.
static_assert(RowsInKindOrder(), "ScoreRows must list the kinds in their order");

const ScoreRow& RowOf(MoveKind kind) { return ScoreRows[static_cast<size_t>(kind)]; }

} // namespace

int32_t ScoreChange(MoveKind kind, Scoring scoring) {
    switch (scoring) {
    case Scoring::Standard: return RowOf(kind).Standard;
    case Scoring::Vegas: return RowOf(kind).Vegas;
    case Scoring::None: break;
    }
    return 0;
}

// Undoing WasteToFoundation under Vegas gives -5; a Deal gives 0, although it cost 52.
int32_t UndoScoreChange(MoveKind kind, Scoring scoring) {
    return RowOf(kind).UndoReverses ? -ScoreChange(kind, scoring) : 0;
}

MoveKind CardMoveKind(int32_t from, int32_t to) {
    const bool toColumn = Pile::IsColumn(to);
    const bool toFoundation = Pile::IsFoundation(to);
    if (from == Pile::Waste && toColumn) return MoveKind::WasteToColumn;
    if (from == Pile::Waste && toFoundation) return MoveKind::WasteToFoundation;
    if (Pile::IsColumn(from) && toColumn) return MoveKind::ColumnToColumn;
    if (Pile::IsColumn(from) && toFoundation) return MoveKind::ColumnToFoundation;
    if (Pile::IsFoundation(from) && toColumn) return MoveKind::FoundationToColumn;
    if (Pile::IsFoundation(from) && toFoundation) return MoveKind::FoundationToFoundation;
    return MoveKind::Draw;
}

} // namespace corvella
