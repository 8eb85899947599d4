/*
 * Measures boxes across layers by carrying a rectangle's corners through canvas space into the
 * target node's space, and merges such boxes. Both inputs of a merge must be in the same space.
 */
#include "table/NodeBounds.h"

#include "base/Transform2D.h"
#include "engine/Node.h"

#include <algorithm>

namespace corvella {

NodeBounds BoundsIn(const Node& node, const Node& space) {
    const Transform2D toSpace = space.CanvasTransform().Inverse();
    const Transform2D fromNode = node.CanvasTransform();
    const Vec2 half = node.RectSize() * 0.5f;
    // Starts inside out, so the first corner replaces both limits. All four corners are needed
    // because a rotation can make any of them the extreme.
    Vec2 low{1e9f, 1e9f};
    Vec2 high{-1e9f, -1e9f};
    for (Vec2 corner : {Vec2{-half.x, -half.y}, Vec2{half.x, -half.y}, Vec2{-half.x, half.y}, Vec2{half.x, half.y}}) {
        const Vec2 p = toSpace.Apply(fromNode.Apply(corner));
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    return {(low + high) * 0.5f, high - low};
}

// Centres 0 and 20, both of size 10, span -5 to 25: centre 10, size 30.
NodeBounds Union(const NodeBounds& a, const NodeBounds& b) {
    const Vec2 low{std::min(a.Center.x - a.Size.x / 2, b.Center.x - b.Size.x / 2),
                   std::min(a.Center.y - a.Size.y / 2, b.Center.y - b.Size.y / 2)};
    const Vec2 high{std::max(a.Center.x + a.Size.x / 2, b.Center.x + b.Size.x / 2),
                    std::max(a.Center.y + a.Size.y / 2, b.Center.y + b.Size.y / 2)};
    return {(low + high) * 0.5f, high - low};
}

} // namespace corvella
