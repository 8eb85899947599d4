#pragma once
// The drag handler of a card face: every drag step marks the card as dragged and moves the
// whole current selection (the lifted run, this card among them) by the pointer's movement
// in layout units, so the run follows the pointer and keeps its shape.

#include "engine/RunState.h"
#include "table/ElementDrag.h"

#include <functional>
#include <span>

namespace corvella {

class CardElement;

class CardDrag final : public ElementDrag {
public:
    CardElement* Card = nullptr; // the card whose face carries this handler

    void OnDragDelta(Vec3 delta) override;

    // The cards the player holds (the controller's selection list), base card first. Set by
    // the game controller; it must return a view of its own list, never of a temporary copy.
    // Unset or empty: a drag step only marks the card as dragged.
    static inline RunHook<struct SelectedCardsHook, std::span<CardElement* const>()> SelectedCards;
};

} // namespace corvella
