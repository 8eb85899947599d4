#pragma once
// Where a node's rectangle lies in the space of another node: the effects that draw over
// cards of other layers (a shadow, a glow, the stock's edges) are placed with it, so they
// follow the cards whatever the layers' places and scales.

#include "base/Math.h"

namespace corvella {

class Node;

struct NodeBounds {
    Vec2 Center;
    Vec2 Size;
};

// The axis-aligned box around node's rectangle (its Size about its position), in the local
// space of `space`.
NodeBounds BoundsIn(const Node& node, const Node& space);
// The box around both.
NodeBounds Union(const NodeBounds& a, const NodeBounds& b);

} // namespace corvella
