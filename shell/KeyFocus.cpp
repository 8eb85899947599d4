#include "shell/KeyFocus.h"

#include <cmath>
#include <limits>

namespace corvella {

std::optional<Vec2> ArrowDirection(Key key) {
    switch (key) {
    case Key::Left: return Vec2{-1, 0};
    case Key::Right: return Vec2{1, 0};
    case Key::Up: return Vec2{0, 1};
    case Key::Down: return Vec2{0, -1};
    default: return std::nullopt;
    }
}

int NearestInDirection(std::span<const Vec2> points, Vec2 from, Vec2 way) {
    // Points less than a unit ahead are beside the focus (a card of the same row), not ahead.
    constexpr float MinAhead = 1;
    constexpr float SideWeight = 2;
    int best = -1;
    float bestScore = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < points.size(); ++i) {
        const Vec2 offset = points[i] - from;
        const float ahead = offset.x * way.x + offset.y * way.y;
        if (ahead < MinAhead) continue;
        const float side = std::abs(offset.x * way.y - offset.y * way.x);
        const float score = ahead + SideWeight * side;
        if (score < bestScore) {
            bestScore = score;
            best = static_cast<int>(i);
        }
    }
    return best;
}

} // namespace corvella
