#pragma once
// The score of every kind of move, in one table that the moves and their undo both read: a
// move adds its row's change for the scoring in force, and its undo takes exactly that back
// when the row says undo reverses it.

#include "model/GameModes.h"

#include <array>
#include <cstdint>

namespace corvella {

enum class MoveKind : uint8_t {
    Deal,   // a new game on the table (Vegas's stake)
    Draw,   // stock to waste
    Redeal, // the waste turned back into the stock
    WasteToColumn,
    WasteToFoundation,
    ColumnToColumn,
    ColumnToFoundation,
    FoundationToColumn,
    FoundationToFoundation, // a hop between empty foundations: it would pay again on every hop
    TurnOver,               // a face-down column card turned up by the move that exposed it
};

struct ScoreRow {
    MoveKind Kind;
    int32_t Standard;
    int32_t Vegas;
    bool UndoReverses; // false: no undo reaches it (a deal has no undo record)
};

inline constexpr std::array<ScoreRow, 10> ScoreRows = {{
    {MoveKind::Deal, 0, -52, false},
    {MoveKind::Draw, 0, 0, true},
    {MoveKind::Redeal, 0, 0, true},
    {MoveKind::WasteToColumn, 5, 0, true},
    {MoveKind::WasteToFoundation, 10, 5, true},
    {MoveKind::ColumnToColumn, 0, 0, true},
    {MoveKind::ColumnToFoundation, 10, 5, true},
    {MoveKind::FoundationToColumn, -10, -5, true},
    {MoveKind::FoundationToFoundation, 0, 0, true},
    {MoveKind::TurnOver, 5, 0, true},
}};

// What a move of the kind adds to the score.
int32_t ScoreChange(MoveKind kind, Scoring scoring);
// What undoing it adds: the move's change reversed, or 0 when undo keeps it.
int32_t UndoScoreChange(MoveKind kind, Scoring scoring);

// The kind of a card move between two piles by their numbers: the stock to the waste, or the
// waste, a column or a foundation onto a column or a foundation. Any other pair is no move
// and counts as a Draw, which scores nothing.
MoveKind CardMoveKind(int32_t from, int32_t to);

} // namespace corvella
