#pragma once
// Builds node trees from UI template text (JSON). A node object:
//   { "name": "X", "active": true, "pos": [x, y] or [x, y, z], "size": [w, h],
//     "scale": [sx, sy] or k, "rotation": degrees, "alpha": a,
//     "anchor": "top" | "bottomleft" | … (both anchors at one point of the parent),
//     "stretch": true (anchors over the whole parent; "size" is then the inset added),
//     "anchorMin": [ax, ay], "anchorMax": [ax, ay],
//     "image": { "sprite", "color", "touchable", "preserveAspect" },
//     "text": { "value", "file", "key", "size", "color", "align", "valign", "bold", "shrink" },
//     "button": { "onClick", "interactable", "disabledColor", "pressedColor" },
//     "children": [ … ] }
// Anchors apply in the order anchor, stretch, anchorMin/anchorMax, so explicit anchors
// refine a shorthand. Colours are [r, g, b] or [r, g, b, a] in 0..255, or "#RRGGBB[AA]".
// Unknown members are ignored; a member of the wrong type keeps its default and logs a
// warning naming the template and the node's path.

#include <string_view>

namespace corvella {

class Node;

class UiTemplate {
public:
    // Builds the tree under parent and returns its root; null, with an error line naming
    // the template, when the text is not JSON or its root is not an object.
    static Node* Build(std::string_view json, std::string_view templateName, Node& parent);
};

} // namespace corvella
