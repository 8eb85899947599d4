#include "shell/KeyboardManager.h"

#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/ResourceLoader.h"
#include "shell/BasePanel.h"
#include "shell/KeyFocus.h"

#include <algorithm>
#include <cmath>

namespace corvella {

namespace {

// Buttons whose centres lie within this many layout units of each other up or down share a
// row of the reading order.
constexpr float RowUnits = 20;

Button* ReachableButton(Node& node) {
    auto* button = node.GetComponent<Button>();
    if (!button || !button->Enabled || !button->Interactable || !node.IsActiveInHierarchy()) return nullptr;
    // A tap at its centre must reach it: nothing covers it and it takes clicks there.
    Engine& engine = node.GetEngine();
    const Vec2 centre = engine.GetCanvas().LayoutToPixels(node.CanvasPosition());
    return FindHandler(engine.Input().HitTest(centre), PointerKind::Click) == &node ? button : nullptr;
}

void CollectButtons(Node& node, std::vector<Node*>& buttons) {
    if (!node.IsActiveSelf() || node.IsDestroyed()) return;
    if (ReachableButton(node)) buttons.push_back(&node);
    for (size_t i = 0; i < node.ChildCount(); ++i) CollectButtons(*node.Child(i), buttons);
}

} // namespace

BasePanel* KeyboardManager::TopPanel() {
    const std::vector<BasePanel*>& panels = BasePanel::AllPanels();
    for (auto it = panels.rbegin(); it != panels.rend(); ++it) {
        Node* node = (*it)->GetNode();
        if (node && !node->IsDestroyed() && node->IsActiveInHierarchy()) return *it;
    }
    return nullptr;
}

std::vector<Node*> KeyboardManager::ReachableButtons(Node& panel) {
    std::vector<Node*> buttons;
    CollectButtons(panel, buttons);
    auto row = [](const Node* node) { return -std::round(node->CanvasPosition().y / RowUnits); };
    std::stable_sort(buttons.begin(), buttons.end(), [&](const Node* a, const Node* b) {
        if (row(a) != row(b)) return row(a) < row(b);
        return a->CanvasPosition().x < b->CanvasPosition().x;
    });
    return buttons;
}

bool KeyboardManager::PressLikeATap(Node& button) {
    Button* reached = ReachableButton(button);
    if (reached) reached->Press();
    return reached != nullptr;
}

Node* KeyboardManager::FocusedButton() const { return buttonId ? GetEngine().FindNode(buttonId) : nullptr; }

void KeyboardManager::Update(float) {
    PointerInput& input = GetEngine().Input();
    if (input.PointerPressedThisFrame() && inUse) {
        inUse = false;
        HideRing();
    }
    for (const KeyPress& press : input.KeysThisFrame()) {
        inUse = true;
        if (BasePanel* top = TopPanel()) PanelKey(*top->GetNode(), press);
        else if (TableKeyHandler) TableKeyHandler(press);
    }
    if (!inUse) return;
    // The focus follows the dialog on top: one that just opened (or came back on top) shows
    // it on its first button; with none open the ring goes.
    BasePanel* top = TopPanel();
    if (!top) {
        if (ringId || buttonId) HideRing();
        return;
    }
    if (top->GetNode()->Id() != panelId || !FocusedButton()) {
        std::vector<Node*> buttons = ReachableButtons(*top->GetNode());
        if (!buttons.empty()) {
            FocusButton(buttons.front());
            panelId = top->GetNode()->Id();
        }
    }
}

void KeyboardManager::PanelKey(Node& panel, const KeyPress& press) {
    std::vector<Node*> buttons = ReachableButtons(panel);
    if (buttons.empty()) return;
    panelId = panel.Id();
    auto found = std::find(buttons.begin(), buttons.end(), FocusedButton());
    const int current = found == buttons.end() ? -1 : static_cast<int>(found - buttons.begin());
    const int count = static_cast<int>(buttons.size());

    if (press.Code == Key::Return || press.Code == Key::Space) {
        if (current < 0) {
            FocusButton(buttons.front());
            return;
        }
        // What a tap's click does; the button may close its dialog (and the ring with it).
        PressLikeATap(*buttons[static_cast<size_t>(current)]);
        return;
    }
    if (press.Code == Key::Tab) {
        const int step = press.Shift ? -1 : 1;
        const int next = current < 0 ? 0 : (current + step + count) % count;
        FocusButton(buttons[static_cast<size_t>(next)]);
        return;
    }
    if (std::optional<Vec2> way = ArrowDirection(press.Code)) {
        if (current < 0) {
            FocusButton(buttons.front());
            return;
        }
        // Boxes in canvas space: the buttons' sizes scaled as the canvas draws them.
        std::vector<FocusBox> boxes;
        boxes.reserve(buttons.size());
        for (const Node* button : buttons) {
            const Transform2D toCanvas = button->CanvasTransform();
            const Vec2 size = button->RectSize();
            const Vec2 corner = toCanvas.Apply(size * 0.5f) - toCanvas.Apply(size * -0.5f);
            boxes.push_back({button->CanvasPosition(), {std::abs(corner.x), std::abs(corner.y)}});
        }
        const int next = NearestInDirection(boxes, boxes[static_cast<size_t>(current)], *way);
        if (next >= 0) FocusButton(buttons[static_cast<size_t>(next)]);
    }
}

void KeyboardManager::FocusButton(Node* button) {
    if (!button) return;
    buttonId = button->Id();
    Node* ring = ringId ? GetEngine().FindNode(ringId) : nullptr;
    if (ring) {
        ring->SetParent(*button);
        return;
    }
    const ResourceLoader* resources = GetEngine().Platform().Resources;
    ring = resources ? resources->Instantiate("FocusRing", *button) : nullptr;
    ringId = ring ? ring->Id() : 0; // without its template the focus still works, unseen
}

void KeyboardManager::HideRing() {
    if (Node* ring = ringId ? GetEngine().FindNode(ringId) : nullptr) ring->Destroy();
    ringId = 0;
    buttonId = 0;
    panelId = 0;
}

} // namespace corvella
