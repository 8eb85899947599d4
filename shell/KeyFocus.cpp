#include "shell/KeyFocus.h"

#include <algorithm>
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

int NearestInDirection(std::span<const FocusBox> boxes, const FocusBox& from, Vec2 way) {
    const Vec2 across{std::abs(way.y), std::abs(way.x)};
    auto ahead = [&](const FocusBox& box) {
        return (box.Center.x - from.Center.x) * way.x + (box.Center.y - from.Center.y) * way.y;
    };
    // The gap between the two boxes sideways; 0 when they overlap.
    auto side = [&](const FocusBox& box) {
        const float centres =
            std::abs((box.Center.x - from.Center.x) * across.x + (box.Center.y - from.Center.y) * across.y);
        const float halves = ((box.Size.x + from.Size.x) * across.x + (box.Size.y + from.Size.y) * across.y) * 0.5f;
        return std::max(0.0f, centres - halves);
    };
    // The best box within a limit of the sideways gap per unit ahead; -1 when none is.
    auto bestWithin = [&](float sideLimit) {
        constexpr float MinAhead = 1; // less is beside the focus (a card of the same row)
        auto inCone = [&](const FocusBox& box) {
            const float a = ahead(box);
            return a >= MinAhead && side(box) <= a * sideLimit;
        };
        float nearest = std::numeric_limits<float>::infinity();
        for (const FocusBox& box : boxes) {
            if (inCone(box)) nearest = std::min(nearest, ahead(box));
        }
        int best = -1;
        float bestSide = std::numeric_limits<float>::infinity();
        float bestCentres = std::numeric_limits<float>::infinity();
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (!inCone(boxes[i]) || ahead(boxes[i]) > nearest + BandUnits) continue;
            // Equally far to the side (both overlapping): the one whose centre is nearer in line.
            const float s = side(boxes[i]);
            const Vec2 offset = boxes[i].Center - from.Center;
            const float centres = std::abs(offset.x * across.x + offset.y * across.y);
            if (s < bestSide || (s == bestSide && centres < bestCentres)) {
                bestSide = s;
                bestCentres = centres;
                best = static_cast<int>(i);
            }
        }
        return best;
    };
    // The boxes in line with the focus (overlapping it sideways) first, then those within 45
    // degrees, then anything ahead.
    for (float sideLimit : {0.0f, 1.0f, std::numeric_limits<float>::infinity()}) {
        if (const int best = bestWithin(sideLimit); best >= 0) return best;
    }
    return -1;
}

} // namespace corvella
