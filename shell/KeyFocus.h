#pragma once
// The geometry of keyboard focus, shared by the dialogs' buttons and the table's piles: an
// arrow key moves the focus to the nearest target that lies its way, so the keys follow the
// layout on the screen (portrait, landscape, a mirrored table) without a table of moves.

#include "base/Math.h"
#include "engine/KeyPress.h"

#include <optional>
#include <span>

namespace corvella {

// The way an arrow key points, in layout units (y up); none for any other key.
std::optional<Vec2> ArrowDirection(Key key);

// A place the focus can be on: its box in layout units.
struct FocusBox {
    Vec2 Center;
    Vec2 Size;
};

// The index of the box the focus on `from` goes to when moved `way` (a unit vector). Of the
// boxes ahead in line with `from` (overlapping it sideways) — or when none is, of those
// within 45 degrees of the way, or else of all ahead — those in the nearest band ahead (up to
// BandUnits beyond the nearest one), the one least off to the side. So Right from a foundation goes
// along the top row to the waste, from a column to the next column (its card nearest in
// height, or its empty slot lower down), never past it. -1 when nothing lies that way.
int NearestInDirection(std::span<const FocusBox> boxes, const FocusBox& from, Vec2 way);
constexpr float BandUnits = 30;

} // namespace corvella
