/*
 * Turns a JSON description of a UI into a live tree of nodes under a given parent. Parsing checks
 * only that the text is JSON with an object at its root; building then walks that document depth
 * first, making a node per object and filling in its placement, built-in components, registered
 * components and children, in that order. Small readers turn each JSON value into an optional, and
 * an empty result is logged while the default stays, so one bad member does not stop the rest.
 * Component factories sit in one registry shared by all templates and must be registered before a
 * template that names them is built.
 */
#include "engine/UiTemplate.h"

#include "base/Log.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace corvella {

namespace {

using Json = nlohmann::json;

// Whole numbers and fractions both pass, but a string such as "12" is not converted.
std::optional<float> Number(const Json& value) {
    if (!value.is_number()) return std::nullopt;
    return value.get<float>();
}

// A sliced picture's [border, width]: both positive, the corners no wider than half of it.
std::optional<Vec2> Slice(const Json& value) {
    if (!value.is_array() || value.size() != 2) return std::nullopt;
    std::optional<float> border = Number(value[0]);
    std::optional<float> width = Number(value[1]);
    // The comparisons are negated so that a NaN would fail them too. With a border of 10, a width
    // of 20 is refused because it leaves no middle part, while 21 is accepted.
    if (!border || !width || !(*border > 0) || !(*width > 2 * *border) || *width > 1e5f) return std::nullopt;
    return Vec2{*border, *width};
}

// [x, y] (or [x, y, z] when allowZ) of numbers.
std::optional<Vec3> Vector(const Json& value, bool allowZ) {
    if (!value.is_array() || value.size() < 2 || value.size() > (allowZ ? 3u : 2u)) return std::nullopt;
    // Given two numbers, z keeps the default of Vec3; a caller that needs another z must set it,
    // as the scale reader does.
    Vec3 result;
    for (size_t i = 0; i < value.size(); ++i) {
        std::optional<float> component = Number(value[i]);
        if (!component) return std::nullopt;
        (i == 0 ? result.x : i == 1 ? result.y : result.z) = *component;
    }
    return result;
}

// Returns 0 to 15 for either letter case and -1 for anything else, so callers must test the sign
// before combining digits. For example 'b' gives 1 + 10 = 11.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<Color> ParseColor(const Json& value) {
    if (value.is_array()) {
        if (value.size() != 3 && value.size() != 4) return std::nullopt;
        // Alpha starts at 255, so a colour given with three channels is opaque.
        int channels[4] = {255, 255, 255, 255};
        for (size_t i = 0; i < value.size(); ++i) {
            std::optional<float> channel = Number(value[i]);
            if (!channel) return std::nullopt;
            // Clamping comes first, then adding a half and truncating rounds to the nearest byte:
            // 127.6 becomes 128.1 and then 128, while 300 is clamped to 255 and stays there.
            channels[i] = static_cast<int>(std::clamp(*channel, 0.0f, 255.0f) + 0.5f);
        }
        return Color::FromBytes(channels[0], channels[1], channels[2], channels[3]);
    }
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        // Only 7 or 9 characters including the '#' pass, so the digits come in whole pairs and
        // text[i + 1] below stays inside the string.
        if (text.empty() || text[0] != '#' || (text.size() != 7 && text.size() != 9)) return std::nullopt;
        int channels[4] = {255, 255, 255, 255};
        for (size_t i = 1; i < text.size(); i += 2) {
            int high = HexDigit(text[i]);
            int low = HexDigit(text[i + 1]);
            if (high < 0 || low < 0) return std::nullopt;
            // i runs over 1, 3, 5, 7, so i / 2 gives channels 0 to 3. In "#FF8000" the pair at i =
            // 3 is "80", which puts 8 * 16 + 0 = 128 into channel 1.
            channels[i / 2] = high * 16 + low;
        }
        return Color::FromBytes(channels[0], channels[1], channels[2], channels[3]);
    }
    return std::nullopt;
}

// "top-left", "Top Left" and "topleft" name the same point.
std::optional<Vec2> AnchorPoint(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    std::string key;
    for (char c : value.get_ref<const std::string&>()) {
        if (c == '-' || c == '_' || c == ' ') continue;
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which a plain char may hold for bytes outside ASCII.
        key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    struct Named {
        const char* Name;
        Vec2 Point;
    };
    // Names must be listed in lower case without separators, since that is the form the key has by
    // now. x runs from 0 at the left to 1 at the right, y from 0 at the bottom to 1 at the top.
    static const Named points[] = {
        {"center", {0.5f, 0.5f}}, {"centre", {0.5f, 0.5f}}, {"middle", {0.5f, 0.5f}}, {"top", {0.5f, 1}},
        {"bottom", {0.5f, 0}},    {"left", {0, 0.5f}},      {"right", {1, 0.5f}},     {"topleft", {0, 1}},
        {"topright", {1, 1}},     {"bottomleft", {0, 0}},   {"bottomright", {1, 0}},
    };
    for (const Named& named : points) {
        if (key == named.Name) return named.Point;
    }
    return std::nullopt;
}

// Matches exactly, unlike the anchor names: "Left" is refused. "center" and "middle" are both
// accepted on either axis, but an edge name of the other axis, such as "top" for horizontal
// alignment, is not.
std::optional<TextAlign> Alignment(const Json& value, bool vertical) {
    if (!value.is_string()) return std::nullopt;
    const std::string& text = value.get_ref<const std::string&>();
    // Start is the top line for vertical alignment, the left edge for horizontal.
    if (text == (vertical ? "top" : "left")) return TextAlign::Start;
    if (text == "center" || text == "middle") return TextAlign::Center;
    if (text == (vertical ? "bottom" : "right")) return TextAlign::End;
    return std::nullopt;
}

// Type name → factory; filled by the game before its templates are built.
std::vector<std::pair<std::string, UiTemplate::ComponentFactory>>& ComponentRegistry() {
    // Created on first use, so a registration made while other static objects are being
    // initialised still finds a constructed list.
    static std::vector<std::pair<std::string, UiTemplate::ComponentFactory>> registry;
    return registry;
}

// The result points into the registry's vector. Registering a new type may move the entries, so
// use the pointer at once and do not keep it.
const UiTemplate::ComponentFactory* FindFactory(std::string_view type) {
    for (const auto& entry : ComponentRegistry()) {
        if (entry.first == type) return &entry.second;
    }
    return nullptr;
}

// Holds what one build needs besides the JSON: the template's name, used in warnings and as the
// fallback name of the root. The name is only viewed, so its characters must stay alive until the
// build is done.
class Builder {
public:
    explicit Builder(std::string_view name) : templateName(name) {}

    // Adds one node to the parent, then calls itself for each child object. The path, such as
    // "menu/row/label", only serves the warnings. Children come last, so a component factory finds
    // the node's placement, image, text and button already set but none of the children the
    // template lists for it.
    Node* BuildNode(const Json& object, Node& parent, const std::string& parentPath, int depth) {
        std::string name;
        if (const Json* member = Member(object, "name")) {
            if (member->is_string()) name = member->get<std::string>();
        }
        // Only the root may leave out its name and take the template's. A nested node without one
        // is reported but still added, with an empty name.
        if (name.empty() && depth == 0) name = std::string(templateName);
        std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        if (name.empty()) Warn(path, "name", "a non-empty string");

        Node* node = parent.AddChild(name);
        ApplyPlacement(object, *node, path);
        if (const Json* member = Member(object, "image")) ApplyImage(*member, *node, path);
        if (const Json* member = Member(object, "text")) ApplyText(*member, *node, path);
        if (const Json* member = Member(object, "button")) ApplyButton(*member, *node, path);
        if (const Json* member = Member(object, "components")) ApplyComponents(*member, *node, path);

        if (const Json* children = Member(object, "children")) {
            // The root has depth 0, so nodes down to depth 64 are built, and only the children
            // listed by a node at depth 64 are dropped.
            if (depth >= MaxDepth) {
                Warn(path, "children", "nested at most " + std::to_string(MaxDepth) + " levels deep");
            } else if (!children->is_array()) {
                Warn(path, "children", "an array of node objects");
            } else {
                for (size_t i = 0; i < children->size(); ++i) {
                    const Json& child = (*children)[i];
                    if (!child.is_object()) {
                        // Only this entry is skipped and its siblings are still built. The index
                        // is the position in the JSON array, so it can differ from the node's
                        // child index after an earlier skip.
                        Warn(path, "children[" + std::to_string(i) + "]", "a node object");
                        continue;
                    }
                    BuildNode(child, *node, path, depth + 1);
                }
            }
        }
        return node;
    }

private:
    // Deeper trees are surely a mistake, and building them would only risk the stack.
    static constexpr int MaxDepth = 64;

    // The pointer leads into the document and is valid as long as the document is. A member
    // written as null does exist and is returned; only a missing key gives nullptr.
    static const Json* Member(const Json& object, const char* key) {
        auto it = object.find(key);
        return it == object.end() ? nullptr : &*it;
    }

    void Warn(const std::string& path, std::string_view member, std::string_view expected) const {
        Log::Warning("UI template " + std::string(templateName) + ": node \"" + path + "\": \"" + std::string(member) +
                     "\" should be " + std::string(expected) + "; default kept");
    }

    // Reads one member through parse and hands the result to apply; warns when it is
    // present but unreadable.
    template <class Parse, class Apply>
    void Read(const Json& object, const char* key, const std::string& path, std::string_view expected, Parse parse,
              Apply apply) const {
        // A missing member is normal and stays silent. One written as null reaches parse, which
        // refuses it, so it is reported like a value of the wrong type.
        const Json* member = Member(object, key);
        if (!member) return;
        if (auto parsed = parse(*member)) {
            apply(*parsed);
        } else {
            Warn(path, key, expected);
        }
    }

    static std::optional<bool> Bool(const Json& value) {
        if (!value.is_boolean()) return std::nullopt;
        return value.get<bool>();
    }
    static std::optional<std::string> String(const Json& value) {
        if (!value.is_string()) return std::nullopt;
        return value.get<std::string>();
    }

    void ApplyPlacement(const Json& object, Node& node, const std::string& path) const {
        Read(object, "active", path, "true or false", Bool, [&](bool v) { node.SetActive(v); });
        Read(
            object, "pos", path, "[x, y] or [x, y, z]", [](const Json& v) { return Vector(v, true); },
            [&](Vec3 v) { node.Position = v; });
        // Vector is limited to two numbers here, so a third one is refused with a warning rather
        // than ignored.
        Read(
            object, "size", path, "[width, height]", [](const Json& v) { return Vector(v, false); },
            [&](Vec3 v) { node.Size = v.XY(); });
        Read(
            object, "scale", path, "a number, [sx, sy] or [sx, sy, sz]",
            [](const Json& v) -> std::optional<Vec3> {
                // A single number scales x and y only: 2 gives (2, 2, 1). Vector would refuse a
                // bare number, so this form has to be tried first.
                if (std::optional<float> k = Number(v)) return Vec3{*k, *k, 1};
                std::optional<Vec3> scale = Vector(v, true);
                // Vector leaves z at its default for two numbers; setting it to 1 makes [2, 3]
                // mean (2, 3, 1).
                if (scale && v.size() == 2) scale->z = 1;
                return scale;
            },
            [&](Vec3 v) { node.Scale = v; });
        Read(object, "rotation", path, "a number of degrees", Number, [&](float v) { node.Rotation = v; });
        Read(object, "alpha", path, "a number", Number, [&](float v) { node.Alpha = v; });

        // The next four reads write the same two anchors, so their order decides which wins: a
        // point name, then stretch, then the explicit corners. With "stretch": true and
        // "anchorMin": [0, 0.5] the node ends up with anchors (0, 0.5) and (1, 1).
        Read(object, "anchor", path, "a point name such as \"top\" or \"bottomleft\"", AnchorPoint, [&](Vec2 v) {
            node.AnchorMin = v;
            node.AnchorMax = v;
        });
        Read(object, "stretch", path, "true or false", Bool, [&](bool v) {
            // False counts as absent: it does not undo an anchor read just before.
            if (!v) return;
            node.AnchorMin = {0, 0};
            node.AnchorMax = {1, 1};
        });
        Read(
            object, "anchorMin", path, "[ax, ay]", [](const Json& v) { return Vector(v, false); },
            [&](Vec3 v) { node.AnchorMin = v.XY(); });
        Read(
            object, "anchorMax", path, "[ax, ay]", [](const Json& v) { return Vector(v, false); },
            [&](Vec3 v) { node.AnchorMax = v.XY(); });
    }

    void ApplyImage(const Json& object, Node& node, const std::string& path) const {
        if (!object.is_object()) {
            Warn(path, "image", "an object");
            return;
        }
        // Added before any member is read, so an empty object still gives the node an image with
        // default values, whereas a value that is not an object adds none.
        Image* image = node.AddComponent<Image>();
        Read(object, "sprite", path, "a string", String, [&](std::string v) { image->Sprite = std::move(v); });
        Read(object, "color", path, "[r, g, b(, a)] or \"#RRGGBB(AA)\"", ParseColor, [&](Color v) { image->Tint = v; });
        Read(object, "touchable", path, "true or false", Bool, [&](bool v) { image->Touchable = v; });
        Read(object, "preserveAspect", path, "true or false", Bool, [&](bool v) { image->PreserveAspect = v; });
        // Border and width are checked as a pair and set together, so a bad slice changes neither
        // of them.
        Read(object, "slice", path, "[border, width] in layout units, 0 < 2 × border < width", Slice, [&](Vec2 v) {
            image->SliceBorder = v.x;
            image->SliceSpan = v.y;
        });
    }

    void ApplyText(const Json& object, Node& node, const std::string& path) const {
        if (!object.is_object()) {
            Warn(path, "text", "an object");
            return;
        }
        // The literal value and the localisation file and key are stored side by side. Nothing is
        // looked up here, so a template may give both.
        Text* text = node.AddComponent<Text>();
        Read(object, "value", path, "a string", String, [&](std::string v) { text->Value = std::move(v); });
        Read(object, "file", path, "a string", String, [&](std::string v) { text->LocalizationFile = std::move(v); });
        Read(object, "key", path, "a string", String, [&](std::string v) { text->LocalizationKey = std::move(v); });
        Read(object, "size", path, "a number", Number, [&](float v) { text->FontSize = v; });
        Read(object, "color", path, "[r, g, b(, a)] or \"#RRGGBB(AA)\"", ParseColor, [&](Color v) { text->Tint = v; });
        Read(
            object, "align", path, "\"left\", \"center\" or \"right\"",
            [](const Json& v) { return Alignment(v, false); }, [&](TextAlign v) { text->HorizontalAlign = v; });
        Read(
            object, "valign", path, "\"top\", \"middle\" or \"bottom\"",
            [](const Json& v) { return Alignment(v, true); }, [&](TextAlign v) { text->VerticalAlign = v; });
        Read(object, "bold", path, "true or false", Bool, [&](bool v) { text->Bold = v; });
        Read(object, "shrink", path, "true or false", Bool, [&](bool v) { text->ShrinkToFit = v; });
        // Only the name is stored here. The matching ShrinkScope needs the id of the root node and
        // is filled in by ScopeShrinkGroups once the whole tree stands.
        Read(object, "shrinkGroup", path, "a string", String, [&](std::string v) { text->ShrinkGroup = std::move(v); });
    }

    void ApplyButton(const Json& object, Node& node, const std::string& path) const {
        if (!object.is_object()) {
            Warn(path, "button", "an object");
            return;
        }
        Button* button = node.AddComponent<Button>();
        Read(
            object, "onClick", path, "an integer index",
            [](const Json& v) -> std::optional<int> {
                // A value written as 2.0 is refused, since JSON numbers with a fraction part are
                // read as floating point.
                if (!v.is_number_integer()) return std::nullopt;
                const auto index = v.get<int64_t>();
                // Read as 64 bits and compared before narrowing, so 3000000000 is refused instead
                // of turning into some other index.
                if (index < INT_MIN || index > INT_MAX) return std::nullopt;
                return static_cast<int>(index);
            },
            [&](int v) { button->OnClickIndex = v; });
        Read(object, "interactable", path, "true or false", Bool, [&](bool v) { button->Interactable = v; });
        Read(object, "disabledColor", path, "[r, g, b(, a)] or \"#RRGGBB(AA)\"", ParseColor,
             [&](Color v) { button->DisabledColor = v; });
        Read(object, "pressedColor", path, "[r, g, b(, a)] or \"#RRGGBB(AA)\"", ParseColor,
             [&](Color v) { button->PressedColor = v; });
    }

    void ApplyComponents(const Json& list, Node& node, const std::string& path) const {
        if (!list.is_array()) {
            Warn(path, "components", "an array of type names or objects with a \"type\"");
            return;
        }
        for (size_t i = 0; i < list.size(); ++i) {
            const Json& entry = list[i];
            const std::string where = "components[" + std::to_string(i) + "]";
            // A bare string is short for an object with only a type: "Foo" and {"type": "Foo"}
            // both reach the factory with no fields.
            const Json* type = entry.is_object() ? Member(entry, "type") : &entry;
            if (!type || !type->is_string()) {
                Warn(path, where, "a type name or an object with a \"type\"");
                continue;
            }
            const std::string& typeName = type->get_ref<const std::string&>();
            const UiTemplate::ComponentFactory* factory = FindFactory(typeName);
            // An unknown type costs only this entry; the node and its other components are still
            // built.
            if (!factory) {
                Log::Warning("UI template " + std::string(templateName) + ": node \"" + path + "\": component \"" +
                             typeName + "\" is not registered; skipped");
                continue;
            }
            // Collected afresh for each entry. Every member but "type" is passed on under its own
            // key, and names the factory does not know are not reported here.
            ComponentFields fields;
            if (entry.is_object()) {
                for (auto it = entry.begin(); it != entry.end(); ++it) {
                    if (it.key() == "type") continue;
                    ComponentFields::Value value;
                    if (it->is_boolean()) {
                        value.Type = ComponentFields::Value::Kind::Bool;
                        value.BoolValue = it->get<bool>();
                    } else if (it->is_number()) {
                        value.Type = ComponentFields::Value::Kind::Number;
                        value.NumberValue = it->get<double>();
                    } else if (it->is_string()) {
                        value.Type = ComponentFields::Value::Kind::String;
                        value.StringValue = it->get<std::string>();
                    } else {
                        // Fields are flat: arrays, objects and null are reported and left out, and
                        // the factory still runs with the remaining ones.
                        Warn(path, where + "." + it.key(), "a number, true/false or a string");
                        continue;
                    }
                    fields.Values.emplace_back(it.key(), std::move(value));
                }
            }
            (*factory)(node, fields);
        }
    }

    std::string_view templateName;
};

} // namespace

// A missing key and a value of another kind both give nullptr, so a factory cannot tell them apart
// through the typed getters, and a mismatch is not logged here. The pointer leads into Values and
// is valid only while that list is unchanged.
const ComponentFields::Value* ComponentFields::Find(std::string_view key, Value::Kind kind) const {
    for (const auto& entry : Values) {
        if (entry.first == key) return entry.second.Type == kind ? &entry.second : nullptr;
    }
    return nullptr;
}

// The value is kept as a double and narrowed here, so whole numbers above 16777216 may lose their
// last digits.
std::optional<float> ComponentFields::Number(std::string_view key) const {
    const Value* value = Find(key, Value::Kind::Number);
    if (!value) return std::nullopt;
    return static_cast<float>(value->NumberValue);
}

std::optional<bool> ComponentFields::Bool(std::string_view key) const {
    const Value* value = Find(key, Value::Kind::Bool);
    if (!value) return std::nullopt;
    return value->BoolValue;
}

// Returns a copy, so a factory may keep the text after the fields are gone.
std::optional<std::string> ComponentFields::String(std::string_view key) const {
    const Value* value = Find(key, Value::Kind::String);
    if (!value) return std::nullopt;
    return value->StringValue;
}

// Registering a name again replaces its factory in place, so each name appears once and the latest
// registration wins. Nodes that were already built keep the components they have.
void UiTemplate::RegisterComponent(std::string type, ComponentFactory factory) {
    for (auto& entry : ComponentRegistry()) {
        if (entry.first == type) {
            entry.second = std::move(factory);
            return;
        }
    }
    ComponentRegistry().emplace_back(std::move(type), std::move(factory));
}

bool UiTemplate::IsComponentRegistered(std::string_view type) { return FindFactory(type) != nullptr; }

namespace {

// A shrink group's name means one row of this template instance only: two open dialogs (or
// two copies of one) never shrink each other's labels.
void ScopeShrinkGroups(Node& node, uint64_t scope) {
    // Texts without a group keep their scope of 0. The walk covers the live tree, so texts that
    // factories added below the root are scoped as well, and a template that a factory built
    // inside this one ends up with the outer root's scope.
    if (Text* text = node.GetComponent<Text>(); text && !text->ShrinkGroup.empty()) text->ShrinkScope = scope;
    for (size_t i = 0; i < node.ChildCount(); ++i) ScopeShrinkGroups(*node.Child(i), scope);
}

} // namespace

// Wraps the parsed JSON so that other code can hold a document without knowing the JSON type,
// whose alias is local to this file. Root is const and building only reads it, so one document can
// be built any number of times.
class UiTemplateDocument {
public:
    explicit UiTemplateDocument(Json root) : Root(std::move(root)) {}
    const Json Root; // a node object
};

std::shared_ptr<const UiTemplateDocument> UiTemplate::Parse(std::string_view json, std::string_view templateName) {
    // Comments are allowed so templates can explain their layout.
    Json document = Json::parse(json.begin(), json.end(), nullptr, /*allow_exceptions=*/false,
                                /*ignore_comments=*/true);
    // With exceptions off, a syntax error comes back as a discarded value. It is tested before the
    // object check because a discarded value is not an object either and would get the wrong
    // message.
    if (document.is_discarded()) {
        Log::Error("UI template " + std::string(templateName) + ": not valid JSON");
        return nullptr;
    }
    if (!document.is_object()) {
        Log::Error("UI template " + std::string(templateName) + ": the root must be a node object");
        return nullptr;
    }
    return std::make_shared<const UiTemplateDocument>(std::move(document));
}

// Each call adds a new, separate tree to the parent, even for the same document. The shrink groups
// are scoped last, by the id of this tree's root, because all texts must exist by then.
Node* UiTemplate::Build(const UiTemplateDocument& document, std::string_view templateName, Node& parent) {
    Node* root = Builder(templateName).BuildNode(document.Root, parent, "", 0);
    if (root) ScopeShrinkGroups(*root, root->Id());
    return root;
}

// Parses the text anew on every call; to build a template repeatedly, call Parse once and reuse
// its document. When parsing fails the result is nullptr and the parent gets no new node.
Node* UiTemplate::Build(std::string_view json, std::string_view templateName, Node& parent) {
    std::shared_ptr<const UiTemplateDocument> document = Parse(json, templateName);
    return document ? Build(*document, templateName, parent) : nullptr;
}

} // namespace corvella
