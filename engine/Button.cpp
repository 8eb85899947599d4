/*
 * Tracks whether a button is held and runs its action on a click or key press.
 */
#include "engine/Button.h"

#include "engine/Node.h"

namespace corvella {

Color Button::CurrentTint() const {
    // Tested before `held`, since a button can be disabled while pressed.
    if (!Interactable) return DisabledColor;
    if (held) return PressedColor;
    return Color::White();
}

void Button::OnPointerDown(const PointerEvent&) { held = Interactable; }

void Button::OnPointerUp(const PointerEvent&) { held = false; }

void Button::OnClick(const PointerEvent&) { Press(); }

void Button::Press() {
    if (Interactable && OnClickAction) OnClickAction();
}

void BindButtons(Node& root, const std::function<void(int)>& onClick) {
    // Buttons without an index keep their own action. The tree is walked once, so buttons added
    // later stay unbound.
    if (auto* button = root.GetComponent<Button>(); button && button->OnClickIndex) {
        int index = *button->OnClickIndex;
        button->OnClickAction = [onClick, index] { onClick(index); };
    }
    for (size_t i = 0; i < root.ChildCount(); ++i) BindButtons(*root.Child(i), onClick);
}

} // namespace corvella
