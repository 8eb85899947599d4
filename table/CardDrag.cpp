/*
 * Shifts the current position of the selected cards by each drag step and leaves their target
 * positions alone.
 */
#include "table/CardDrag.h"

#include "table/CardElement.h"

namespace corvella {

void CardDrag::OnDragDelta(Vec3 delta) {
    if (Card) Card->DragThisCard = true;
    if (!SelectedCards) return;
    for (CardElement* card : SelectedCards()) {
        if (card) card->SetCurrentPosition(card->CurrentPosition() + delta);
    }
}

} // namespace corvella
