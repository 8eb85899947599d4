#pragma once
// What a backend draws for one frame: the visible pictures, rectangles and texts of the
// node tree in drawing order, already in screen pixels. Building it never changes the tree.

#include "base/Math.h"
#include "engine/Text.h"

#include <string>
#include <vector>

namespace corvella {

class Node;
class Canvas;
class Tweens;

// A node whose scale is tweened, and the scale it ends at (the larger axis).
struct ScaleGoalView {
    uint64_t Id = 0;
    float To = 1;
};

struct DrawItem {
    enum class Kind : uint8_t { Sprite, Solid, Text };
    Kind Type = Kind::Solid;
    Vec2 Center;                         // pixels, origin top-left
    Vec2 Size;                           // pixels, before rotation (scale already applied; may be negative to flip)
    float Rotation = 0;                  // degrees, clockwise on screen
    Color Tint;                          // alpha already multiplied by the group alphas above
    const std::string* Sprite = nullptr; // Kind::Sprite: the sprite name
    const Text* Label = nullptr;         // Kind::Text: the text component
    float FontPixels = 0;                // Kind::Text: font size in pixels
    bool PreserveAspect = false;
    // How much larger than drawn its texture is best made: a dialog growing in (a scale
    // tween under way) draws at its final size's texture scaled down, so each frame of the
    // animation does not make a new one. 1 for everything at rest.
    float RasterScale = 1;
    // A sliced sprite: its corners' size on screen (pixels) and that size as a share of the
    // sprite's width; 0 for a sprite stretched whole.
    float SliceBorder = 0;
    float SliceShare = 0;
};

class DrawList {
public:
    // Walks the active tree under root; keeps its storage between frames. With the engine's
    // tweens, items under a growing scale tween get the RasterScale of its end.
    void Build(const Node& root, const Canvas& canvas, const Tweens* tweens = nullptr);
    const std::vector<DrawItem>& Items() const { return items; }
    void Clear() {
        items.clear();
        signature = 0;
    }
    // A digest of everything the list draws (places, sizes, tints, sprite names, texts and
    // their looks): two lists with the same signature show the same picture.
    uint64_t Signature() const { return signature; }

private:
    void Visit(const Node& node, const Canvas& canvas, float parentAlpha, float rasterScale);
    float GrowthLeft(const Node& node) const;
    std::vector<DrawItem> items;
    std::vector<ScaleGoalView> goals;
    uint64_t signature = 0;
};

} // namespace corvella
