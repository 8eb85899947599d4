#pragma once
// Keyboard play on the table. A focus moves with the arrow keys over the piles and the
// face-up cards (to the nearest one that way on the screen, so it follows any layout), and
// shows as a ring around what Space or Return would take: the focused card and the run above
// it, or the pile. Space/Return picks that run up; the focus then moves over the piles, and
// Space/Return drops the run on the focused pile, or, pressed again on the pile it came
// from, sends it to its best place as a tap does. On the stock Space/Return draws (or turns
// the waste back); D draws from anywhere, Z or Ctrl+Z undoes, H hints and N opens the
// new-game dialog. Escape (the back key) puts a held run back before it asks to quit.
//
// Every action takes the path a pointer takes — the card's press, a drop onto a pile, the
// stock's and the bottom bar's buttons — and only where a tap could reach the same spot (no
// mask over it), so scores, undo records and sounds are the same.
//
// Sits on the focus layer over the card layers; the ring is that layer's child. Its step
// only keeps the ring on its target while cards move: it asks for one more frame when the
// ring moved, and none on a still table.

#include "engine/Component.h"
#include "engine/KeyPress.h"

#include <vector>

namespace corvella {

class CardElement;
class GamePlay;
class Node;

class TableKeys final : public Component {
public:
    GamePlay* Table = nullptr;

    // A key pressed while no dialog is open.
    void OnKey(const KeyPress& press);
    // Puts back a run the keys picked up; false when none is held.
    bool PutBack();

    // The focus: a pile number, and for a column the index of the focused face-up card (-1:
    // the pile as a whole, its top card or its empty slot).
    int FocusPile() const { return focusPile; }
    int FocusIndex() const { return focusIndex; }
    bool IsHolding() const;
    bool RingShown() const;

    void Update(float dt) override;

private:
    // A place the focus can be: a pile, and the card of a column (-1 for the pile).
    struct Place {
        int Pile;
        int Index;
    };
    void Move(Key arrow);
    void Act();
    void Draw();
    void PickUp();
    void Drop();
    void PressTableButton(Node* button);
    // Places the focus may go now: one per pile while a run is held, else every face-up
    // card of the columns and the top of the other piles.
    std::vector<Place> Places() const;
    // The node the focus at a place lies on (a card, a slot, the stock's button); null when
    // the place no longer exists.
    Node* Anchor(Place place) const;
    CardElement* TopCard(int pile) const;
    // Keeps the focus on something that exists (the cards under it may have moved away).
    void KeepFocusValid();
    void ShowRing();
    // Places the ring around the focus; true when it moved.
    bool PlaceRing();

    int focusPile = -2; // the stock
    int focusIndex = -1;
    CardElement* held = nullptr; // the base of the run the keys picked up, while it is held
    Node* ring = nullptr;        // a child of this node, made on the first key
};

} // namespace corvella
