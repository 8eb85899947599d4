#pragma once
// Which frames are drawn: a frame whose picture is the one already on screen is neither drawn
// nor presented, so the last picture stays and a still table costs no drawing. The picture
// is told by the draw list's signature; a backend that lost what it showed (a window
// uncovered, textures lost, a new size) asks for the next frame to be drawn whatever it holds.

#include "engine/DrawList.h"

#include <cstdint>

namespace corvella {

class RedrawGate {
public:
    // Whether this frame's list must be drawn; counts it when so.
    bool ShouldDraw(const DrawList& list) {
        if (drawnOnce && !invalidated && list.Signature() == shown) return false;
        drawnOnce = true;
        invalidated = false;
        shown = list.Signature();
        ++drawn;
        return true;
    }
    void Invalidate() { invalidated = true; }
    uint64_t Drawn() const { return drawn; } // frames drawn since the start

private:
    uint64_t shown = 0;
    uint64_t drawn = 0;
    bool drawnOnce = false;
    bool invalidated = false;
};

} // namespace corvella
