#pragma once
// The scene's active nodes as the automation names them: by the end of their path
// ("Bottom/BtnStart", "NewPanel"), and inside a dialog by the OnClick index of a button.
// The script runner and the browser page's queries both find their targets this way.

#include "base/Math.h"

#include <string>
#include <vector>

namespace corvella {

class Node;

// The active nodes under root (root itself left out) whose path in the scene is path or
// ends with "/" + path; more than one means the path is ambiguous.
std::vector<Node*> ActiveNodesAt(Node& root, const std::string& path);

// The first active, enabled button under panel bound to OnClick(index); null when none.
Node* ActiveButton(Node& panel, int index);

// The node's centre in screen pixels (origin top-left).
Vec2 PixelCentre(const Node& node);

// The node's rectangle in screen pixels (origin top-left): the box around its four corners.
struct PixelRect {
    Vec2 Min;
    Vec2 Max;
};
PixelRect PixelBounds(const Node& node);

} // namespace corvella
