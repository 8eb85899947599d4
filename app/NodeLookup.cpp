/*
 * Lookups walk the live node tree depth first on every call, so nothing is cached, and the
 * pointers returned belong to that tree. The pixel helpers place a node in canvas space and let
 * the engine's canvas convert to pixels.
 */
#include "app/NodeLookup.h"

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Node.h"

#include <algorithm>

namespace corvella {

namespace {

// An inactive or destroyed node cuts off its whole subtree. Parents precede their children, which
// fixes what "first" means in ActiveButton.
void CollectActive(Node& node, std::vector<Node*>& out) {
    if (!node.IsActiveSelf() || node.IsDestroyed()) return;
    out.push_back(&node);
    for (size_t i = 0; i < node.ChildCount(); ++i) CollectActive(*node.Child(i), out);
}

// The slash test keeps matches to whole names: "Start" fits "Bottom/Start" but not
// "Bottom/BtnStart". Checking the sizes first keeps the unsigned subtraction from wrapping.
bool EndsWithPath(const std::string& full, const std::string& path) {
    if (full == path) return true;
    return full.size() > path.size() && full.compare(full.size() - path.size(), path.size(), path) == 0 &&
           full[full.size() - path.size() - 1] == '/';
}

} // namespace

std::vector<Node*> ActiveNodesAt(Node& root, const std::string& path) {
    std::vector<Node*> active;
    CollectActive(root, active);
    std::vector<Node*> matches;
    for (Node* node : active) {
        if (node->Parent() && EndsWithPath(node->PathFrom(), path)) matches.push_back(node);
    }
    return matches;
}

Node* ActiveButton(Node& panel, int index) {
    std::vector<Node*> nodes;
    CollectActive(panel, nodes);
    for (Node* node : nodes) {
        const Button* button = node->GetComponent<Button>();
        if (button && button->Enabled && button->OnClickIndex == index) return node;
    }
    return nullptr;
}

Vec2 PixelCentre(const Node& node) { return node.GetEngine().GetCanvas().LayoutToPixels(node.CanvasPosition()); }

PixelRect PixelBounds(const Node& node) {
    const Canvas& canvas = node.GetEngine().GetCanvas();
    const Transform2D toCanvas = node.CanvasTransform();
    const Vec2 half = node.RectSize() * 0.5f;
    // Starts inside out so the first corner replaces both ends; under rotation any corner can be
    // the extreme one.
    PixelRect box{{1e9f, 1e9f}, {-1e9f, -1e9f}};
    for (Vec2 corner : {Vec2{-half.x, -half.y}, Vec2{half.x, -half.y}, Vec2{-half.x, half.y}, Vec2{half.x, half.y}}) {
        const Vec2 pixel = canvas.LayoutToPixels(toCanvas.Apply(corner));
        box.Min = {std::min(box.Min.x, pixel.x), std::min(box.Min.y, pixel.y)};
        box.Max = {std::max(box.Max.x, pixel.x), std::max(box.Max.y, pixel.y)};
    }
    return box;
}

} // namespace corvella
