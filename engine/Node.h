#pragma once
// A node of the UI tree: a name, a parent, ordered children (later siblings draw on top),
// a rect placed in its parent in layout units, and components. Nodes live in one Engine;
// the parent owns its children. Destroy() is deferred to the engine's next safe point, so
// it is safe during any walk, event or callback; a destroyed node is inactive at once.

#include "base/Math.h"
#include "base/Transform2D.h"
#include "engine/Component.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace corvella {

using NodeId = uint64_t; // never reused within an engine; 0 means none

class Node {
public:
    Node(Engine& engine, std::string name);
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // Placement in the parent's rect. The node's centre sits at the anchor point (the
    // middle of AnchorMin..AnchorMax inside the parent) plus Position. Its size is Size
    // plus the anchors' span of the parent's size, so AnchorMin (0,0) AnchorMax (1,1)
    // stretches it over the parent. Layout units, y up, origin at the parent's centre.
    Vec3 Position;
    Vec3 Scale = {1, 1, 1};
    float Rotation = 0; // degrees, counter-clockwise
    Vec2 Size;
    Vec2 AnchorMin = {0.5f, 0.5f};
    Vec2 AnchorMax = {0.5f, 0.5f};
    float Alpha = 1; // multiplies the alpha of this node and everything under it

    NodeId Id() const { return id; }
    const std::string& Name() const { return name; }
    void SetName(std::string newName) { name = std::move(newName); }
    Engine& GetEngine() const { return engine; }

    bool IsActiveSelf() const { return active; }
    void SetActive(bool value) { active = value; }
    bool IsActiveInHierarchy() const;
    bool IsDestroyed() const { return destroyed; }

    // Children, in drawing order.
    Node* Parent() const { return parent; }
    size_t ChildCount() const { return children.size(); }
    Node* Child(size_t index) const { return children[index].get(); }
    Node* AddChild(std::string childName); // appended on top of its siblings
    // Moves this node under newParent (on top of its children). With keepCanvasPosition the
    // node keeps where it is on screen; otherwise it keeps its local Position.
    void SetParent(Node& newParent, bool keepCanvasPosition = false);
    int SiblingIndex() const;
    void SetSiblingIndex(int index); // clamped to the sibling range
    void SetAsLastSibling();
    bool IsDescendantOf(const Node& ancestor) const;

    // "Bottom/BtnHint": children by name, one level per segment. Empty when not found.
    Node* Find(std::string_view path) const;
    // The first node of this subtree (depth first, this node included) with the name.
    Node* FindDescendant(std::string_view childName) const;
    // Path from below the given ancestor (or from the root), names joined by "/".
    std::string PathFrom(const Node* ancestor = nullptr) const;

    void Destroy();

    // Components.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        AttachComponent(std::move(component));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& component : components)
            if (auto* match = dynamic_cast<T*>(component.get())) return match;
        return nullptr;
    }
    // The component of the node at `path` (as Find reads it); null when either is missing.
    template <class T>
    T* FindComponent(std::string_view path) const {
        const Node* node = Find(path);
        return node ? node->GetComponent<T>() : nullptr;
    }
    size_t ComponentCount() const { return components.size(); }
    Component* ComponentAt(size_t index) const { return components[index].get(); }

    // Geometry. "Canvas space" is the canvas's layout units, origin at the screen centre.
    Vec2 RectSize() const;               // the size after anchoring
    Transform2D LocalTransform() const;  // local space to the parent's space
    Transform2D CanvasTransform() const; // local space to canvas space
    Vec2 CanvasPosition() const { return CanvasTransform().Apply({0, 0}); }
    // Whether a canvas point falls inside this node's (transformed) rect.
    bool ContainsCanvasPoint(Vec2 point) const;

private:
    friend class Engine;
    void AttachComponent(std::unique_ptr<Component> component);
    std::unique_ptr<Node> DetachFromParent();
    Vec2 AnchorOffset() const; // anchor point in the parent's local space

    Engine& engine;
    NodeId id = 0;
    std::string name;
    bool active = true;
    bool destroyed = false;
    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;
    std::vector<std::unique_ptr<Component>> components;
};

} // namespace corvella
