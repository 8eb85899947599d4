#pragma once
// Routes the keyboard. While a dialog is open, its buttons take the keys: Tab and Shift+Tab
// step through them in reading order, the arrows move to the nearest button that way, and
// Return or Space presses the focused one, as a tap on it would. With no dialog open every
// key goes to the table's handler. (Escape is the back key and never arrives here.)
//
// The focus shows only while the player uses the keyboard: from the first key until a
// pointer goes down. A dialog that opens meanwhile (N opens the new-game dialog) shows its
// focus on its first button at once, so Return answers it.
//
// One long-lived instance on the service node, reached through Instance(); it costs nothing
// in a frame without keys, and an idle table runs no frames.

#include "engine/Component.h"
#include "engine/KeyPress.h"
#include "engine/MonoInstance.h"
#include "engine/RunState.h"

#include <vector>

namespace corvella {

class BasePanel;
class Node;
using NodeId = uint64_t;

class KeyboardManager final : public Component, public MonoInstance<KeyboardManager> {
public:
    // The table's keys: every key pressed while no dialog is open. Unset: they go nowhere.
    static inline RunHook<struct TableKeyHandlerHook, void(const KeyPress&)> TableKeyHandler;

    // Whether the player is using the keyboard (a key came after the last pointer press).
    bool KeyboardInUse() const { return inUse; }
    // The button of the top dialog the focus is on; null when none shows.
    Node* FocusedButton() const;

    // The dialog keys go to: the newest open panel that shows; null when none does.
    static BasePanel* TopPanel();
    // The buttons of a panel a tap could press now (active, interactable and not covered at
    // their centre), in reading order: rows from the top, each from the left.
    static std::vector<Node*> ReachableButtons(Node& panel);
    // Presses a button as a tap on it would, if a tap could reach it now; false if not.
    static bool PressLikeATap(Node& button);

    void Update(float dt) override;

private:
    void PanelKey(Node& panel, const KeyPress& press);
    void FocusButton(Node* button);
    void HideRing();

    bool inUse = false;
    NodeId panelId = 0;  // the dialog the focus was last put in
    NodeId buttonId = 0; // the focused button
    NodeId ringId = 0;   // the ring, a child of the focused button
};

} // namespace corvella
