/*
 * Keeps a tree of UI nodes in which a parent owns its children and a child points back at its
 * parent, and works out where a node lies on the canvas. Moving a node carries its owning pointer
 * from one child list to another, so its address and id stay the same. Placement is computed on
 * demand by walking up the parents, with nothing cached, so a changed anchor, size or position
 * shows in the next query. Destroying only marks the node and queues it with the engine; the
 * destructor does the real teardown.
 */
#include "engine/Node.h"

#include "engine/Engine.h"

#include <algorithm>
#include <cassert>
#include <climits>

namespace corvella {

Node::Node(Engine& owner, std::string nodeName) : engine(owner), name(std::move(nodeName)) {
    id = engine.Register(*this);
}

Node::~Node() {
    // Children go first, so every component sees its subtree gone in a fixed order.
    children.clear();
    // The node's components are members, so their destructors run only after this call has
    // returned.
    engine.Unregister(*this);
}

bool Node::IsActiveInHierarchy() const {
    for (const Node* node = this; node; node = node->parent) {
        if (!node->active || node->destroyed) return false;
    }
    return true;
}

Node* Node::AddChild(std::string childName) {
    auto child = std::make_unique<Node>(engine, std::move(childName));
    Node* raw = child.get();
    raw->parent = this;
    children.push_back(std::move(child));
    return raw;
}

std::unique_ptr<Node> Node::DetachFromParent() {
    if (!parent) return nullptr;
    auto& siblings = parent->children;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
    assert(it != siblings.end());
    // The pointer is moved out before its slot is erased; erasing first would delete this node
    // while its own method runs.
    std::unique_ptr<Node> self = std::move(*it);
    siblings.erase(it);
    parent = nullptr;
    return self;
}

void Node::SetParent(Node& newParent, bool keepCanvasPosition) {
    // Moving a node under itself or its own subtree would make a cycle cut off from the root, so
    // it is ignored.
    if (&newParent == parent || newParent.IsDescendantOf(*this) || &newParent == this) {
        if (&newParent == parent) SetAsLastSibling();
        return;
    }
    // Read before detaching, because the result depends on the old chain of parents.
    Vec2 canvasPoint = CanvasPosition();
    std::unique_ptr<Node> self = DetachFromParent();
    if (!self) return; // the root has no parent to leave
    parent = &newParent;
    newParent.children.push_back(std::move(self));
    if (keepCanvasPosition) {
        // The anchor offset comes off because LocalTransform adds it back. In a parent 200 wide
        // with both x anchors at 1 the offset is 100, so a local x of 130 gives Position.x 30.
        // Rotation and Scale stay as they were.
        Vec2 local = parent->CanvasTransform().Inverse().Apply(canvasPoint) - AnchorOffset();
        Position.x = local.x;
        Position.y = local.y;
    }
}

int Node::SiblingIndex() const {
    if (!parent) return 0;
    const auto& siblings = parent->children;
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) return static_cast<int>(i);
    }
    return 0;
}

void Node::SetSiblingIndex(int index) {
    if (!parent) return;
    auto& siblings = parent->children;
    int from = SiblingIndex();
    // The target counts places after the node has been taken out: moving the first of three to 1
    // leaves two, and inserting at 1 puts it in the middle.
    int to = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
    if (from == to) return;
    std::unique_ptr<Node> self = std::move(siblings[static_cast<size_t>(from)]);
    siblings.erase(siblings.begin() + from);
    siblings.insert(siblings.begin() + to, std::move(self));
}

void Node::SetAsLastSibling() { SetSiblingIndex(INT_MAX); }

bool Node::IsDescendantOf(const Node& ancestor) const {
    for (const Node* node = parent; node; node = node->parent) {
        if (node == &ancestor) return true;
    }
    return false;
}

Node* Node::Find(std::string_view path) const {
    const Node* current = this;
    // An empty path gives this node, and "Bottom/" reads like "Bottom". Among live children with
    // the same name the first wins; inactive ones are found too.
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view segment = path.substr(0, slash);
        const Node* next = nullptr;
        for (const auto& child : current->children) {
            if (!child->destroyed && child->name == segment) {
                next = child.get();
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Node*>(current);
}

Node* Node::FindDescendant(std::string_view childName) const {
    if (!destroyed && name == childName) return const_cast<Node*>(this);
    for (const auto& child : children) {
        if (Node* found = child->FindDescendant(childName)) return found;
    }
    return nullptr;
}

std::string Node::PathFrom(const Node* ancestor) const {
    std::string path = name;
    // The root's name is left out, except when the root itself is asked.
    for (const Node* node = parent; node && node != ancestor && node->parent; node = node->parent) {
        path = node->name + "/" + path;
    }
    return path;
}

void Node::Destroy() {
    if (destroyed) return;
    destroyed = true;
    engine.QueueDestroy(*this);
}

void Node::AttachComponent(std::unique_ptr<Component> component) {
    component->node = this;
    components.push_back(std::move(component));
    // A new component takes its first step (a panel shows itself there) in the next frame.
    engine.KeepAnimating();
}

Vec2 Node::RectSize() const {
    Vec2 parentSize = parent ? parent->RectSize() : Size;
    if (!parent) return Size;
    // With x anchors 0 and 1 in a parent 200 wide, a Size.x of -20 gives a width of 180.
    return {Size.x + (AnchorMax.x - AnchorMin.x) * parentSize.x, Size.y + (AnchorMax.y - AnchorMin.y) * parentSize.y};
}

Vec2 Node::AnchorOffset() const {
    if (!parent) return {};
    Vec2 parentSize = parent->RectSize();
    float ax = (AnchorMin.x + AnchorMax.x) * 0.5f;
    float ay = (AnchorMin.y + AnchorMax.y) * 0.5f;
    // Anchors count from the parent's corner but positions from its centre, hence the half taken
    // off: x anchors 0 and 0.5 in a width of 200 give -50.
    return {(ax - 0.5f) * parentSize.x, (ay - 0.5f) * parentSize.y};
}

Transform2D Node::LocalTransform() const {
    return Transform2D::FromTRS(AnchorOffset() + Position.XY(), Rotation, {Scale.x, Scale.y});
}

Transform2D Node::CanvasTransform() const {
    Transform2D transform = LocalTransform();
    for (const Node* node = parent; node; node = node->parent) transform = node->LocalTransform() * transform;
    return transform;
}

bool Node::ContainsCanvasPoint(Vec2 point) const {
    // Testing in the node's own space lets a rotated or scaled node be checked as a plain rect;
    // its edges count as inside.
    Vec2 local = CanvasTransform().Inverse().Apply(point);
    Vec2 half = RectSize() * 0.5f;
    return local.x >= -half.x && local.x <= half.x && local.y >= -half.y && local.y <= half.y;
}

} // namespace corvella
