#pragma once
// A move of the search, as generated (with its score and the key it leads to) and as played
// (with what taking it back and writing it out need).

#include <cstdint>

namespace corvella::klondike {

enum class MoveKind : uint8_t {
    TalonToFoundation,
    TalonToColumn,
    ColumnToFoundation,
    ColumnToColumn,
    FoundationToColumn
};

// A = waste size that shows the card (talon moves), source column, or suit (foundation);
// B = target column; N = cards moved between columns.
struct Move {
    MoveKind Kind;
    uint8_t A;
    uint8_t B;
    uint8_t N;
    int32_t Score;     // higher is tried first (see MovePriority)
    uint64_t Key;      // position key after the move and its safe moves, filled in by the search
    uint8_t Waste = 0; // ... and the waste class there (see WasteClass)
    // A second move played straight after the first (a swap and its use), if Then is set.
    bool Then = false;
    MoveKind Kind2 = MoveKind::TalonToFoundation;
    uint8_t A2 = 0, B2 = 0, N2 = 0;
};

inline Move MakeMove(MoveKind kind, int a, int b, int n, int score) {
    Move m{kind,
           static_cast<uint8_t>(a),
           static_cast<uint8_t>(b),
           static_cast<uint8_t>(n),
           score,
           0,
           0,
           false,
           MoveKind::TalonToFoundation,
           0,
           0,
           0};
    return m;
}

// `first`, then straight after it the move (kind, a, b, n), as one step.
inline Move MakePair(Move first, MoveKind kind, int a, int b, int n) {
    first.Then = true;
    first.Kind2 = kind;
    first.A2 = static_cast<uint8_t>(a);
    first.B2 = static_cast<uint8_t>(b);
    first.N2 = static_cast<uint8_t>(n);
    return first;
}

// A move as played, with what undoing and writing it out need.
struct Played {
    struct Step {
        MoveKind Kind;
        uint8_t A, B, N; // as in Move
    } M;
    uint8_t Card;     // the card moved (the base card for runs)
    bool Flipped;     // the source column's new top card was turned face up
    uint8_t OldWaste; // waste size before a talon move
    uint8_t OldTalon; // stock + waste size before a talon move
};

} // namespace corvella::klondike
