#pragma once
// A clickable node. A click (press and release over the node) calls OnClickAction while
// the button is interactable. The node's Image is tinted by DisabledColor while it is not
// interactable and by PressedColor while it is held.

#include "engine/Component.h"

#include <functional>
#include <optional>

namespace corvella {

class Button final : public Component {
public:
    bool Interactable = true;
    Color DisabledColor = {0.78f, 0.78f, 0.78f, 0.5f};
    Color PressedColor = {0.78f, 0.78f, 0.78f, 1.0f};
    std::optional<int> OnClickIndex;     // the dialog's OnClick(index) this button is bound to (-1 included)
    std::function<void()> OnClickAction; // what a click does

    bool IsHeld() const { return held; }
    // The tint the renderer applies to the node's picture.
    Color CurrentTint() const;

    PointerMask Handles() const override { return PointerKind::Down | PointerKind::Up | PointerKind::Click; }
    void OnPointerDown(const PointerEvent&) override;
    void OnPointerUp(const PointerEvent&) override;
    void OnClick(const PointerEvent&) override;
    // A press from the keyboard: what a click does.
    void Press();

private:
    bool held = false;
};

// Binds every button under root that carries an OnClick index to onClick(index).
class Node;
void BindButtons(Node& root, const std::function<void(int)>& onClick);

} // namespace corvella
