#pragma once
// The landing pulse on a card's root: once re-armed (SetScaleToScale, at the end of a card
// animation) the card is drawn one frame at 101 % of its resting scale, then at rest again.
// The counter starts at 2 (not armed), so a new card does not pulse before it first lands.

#include "base/Math.h"
#include "engine/Component.h"

namespace corvella {

class CardScale final : public Component {
public:
    Vec3 localScale = {1, 1, 1}; // the card's resting scale (set by CardElement::Init)

    void SetScaleToScale() { checkCount = 0; }
    int CheckCount() const { return checkCount; }

    void Update(float dt) override;

private:
    int checkCount = 2; // 0 re-armed → 20 pulse drawn → 30 at rest
};

} // namespace corvella
