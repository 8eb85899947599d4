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
};

class DrawList {
public:
    // Walks the active tree under root; keeps its storage between frames.
    void Build(const Node& root, const Canvas& canvas);
    const std::vector<DrawItem>& Items() const { return items; }
    void Clear() {
        items.clear();
        signature = 0;
    }
    // A digest of everything the list draws (places, sizes, tints, sprite names, texts and
    // their looks): two lists with the same signature show the same picture.
    uint64_t Signature() const { return signature; }

private:
    void Visit(const Node& node, const Canvas& canvas, float parentAlpha);
    std::vector<DrawItem> items;
    uint64_t signature = 0;
};

} // namespace corvella
