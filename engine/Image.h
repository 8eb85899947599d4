#pragma once
// A picture (or a plain colour rectangle when no sprite is set) filling its node's rect.

#include "engine/Component.h"

#include <string>

namespace corvella {

class Image final : public Component {
public:
    std::string Sprite;          // "Atlas/name" looked up by the resource loader; empty draws a solid rect
    Color Tint = Color::White(); // multiplies the picture; its alpha is the picture's alpha
    bool Touchable = true;       // takes part in hit testing (an input mask is a touchable image)
    bool PreserveAspect = false; // fit the picture inside the rect instead of stretching it
    // A sliced picture (a dialog's frame) keeps its corners and stretches only its edges and
    // middle: SliceBorder is the corners' size and SliceSpan the picture's own width, both in
    // layout units. One small raster then serves every size the picture is drawn at.
    float SliceBorder = 0;
    float SliceSpan = 0;
};

} // namespace corvella
