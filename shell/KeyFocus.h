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

// The index of the point the focus at `from` goes to when moved `way` (a unit vector): the
// nearest point ahead of it, a point off to the side counting as twice as far as one
// straight ahead; -1 when none lies that way.
int NearestInDirection(std::span<const Vec2> points, Vec2 from, Vec2 way);

} // namespace corvella
