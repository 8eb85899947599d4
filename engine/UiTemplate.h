#pragma once
// Builds node trees from UI template text (JSON). A node object:
//   { "name": "X", "active": true, "pos": [x, y] or [x, y, z], "size": [w, h],
//     "scale": [sx, sy] or k, "rotation": degrees, "alpha": a,
//     "anchor": "top" | "bottomleft" | … (both anchors at one point of the parent),
//     "stretch": true (anchors over the whole parent; "size" is then the inset added),
//     "anchorMin": [ax, ay], "anchorMax": [ax, ay],
//     "image": { "sprite", "color", "touchable", "preserveAspect" },
//     "text": { "value", "file", "key", "size", "color", "align", "valign", "bold", "shrink",
//               "shrinkGroup" (shrinking texts of one name in the template share one size) },
//     "button": { "onClick", "interactable", "disabledColor", "pressedColor" },
//     "components": [ "CardScale", { "type": "ScaleEffect", "MaxScale": 1.1 }, … ],
//     "children": [ … ] }
// Anchors apply in the order anchor, stretch, anchorMin/anchorMax, so explicit anchors
// refine a shorthand. Colours are [r, g, b] or [r, g, b, a] in 0..255, or "#RRGGBB[AA]".
// Unknown members are ignored; a member of the wrong type keeps its default and logs a
// warning naming the template and the node's path.
//
// "components" names behaviours that the game registers by type name; they are added after
// the image, text and button, in list order. An object entry carries per-node values that
// the factory reads. An unregistered type is skipped with a warning.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvella {

class Node;
// A template's text once parsed; building from it again skips reading the text.
class UiTemplateDocument;

// The scalar members of one "components" entry (besides "type"), for its factory.
class ComponentFields {
public:
    // Empty when the member is missing or of another type.
    std::optional<float> Number(std::string_view key) const;
    std::optional<bool> Bool(std::string_view key) const;
    std::optional<std::string> String(std::string_view key) const;

    struct Value {
        enum class Kind : uint8_t { Number, Bool, String } Type = Kind::Number;
        double NumberValue = 0;
        bool BoolValue = false;
        std::string StringValue;
    };
    std::vector<std::pair<std::string, Value>> Values;

private:
    const Value* Find(std::string_view key, Value::Kind kind) const;
};

class UiTemplate {
public:
    // Builds the tree under parent and returns its root; null, with an error line naming
    // the template, when the text is not JSON or its root is not an object.
    static Node* Build(std::string_view json, std::string_view templateName, Node& parent);
    // The text parsed for building any number of trees; null, with the same error line as
    // Build, when it is not JSON or its root is not an object.
    static std::shared_ptr<const UiTemplateDocument> Parse(std::string_view json, std::string_view templateName);
    // A fresh tree from a parsed document, as Build makes from its text (the same warnings).
    static Node* Build(const UiTemplateDocument& document, std::string_view templateName, Node& parent);

    // Adds the named behaviour to a node being built. Registering a type again replaces it.
    using ComponentFactory = std::function<void(Node& node, const ComponentFields& fields)>;
    static void RegisterComponent(std::string type, ComponentFactory factory);
    static bool IsComponentRegistered(std::string_view type);
};

} // namespace corvella
