#pragma once
// The lift of the held cards. While the player holds a card or a run, a soft shadow lies
// under it and the faces rise a few units above their shadow, eased in; once the cards are
// let go they sink back as they glide to their place and the shadow fades. With reduce
// motion the shadow shows and goes at once and nothing rises.
// Sits on a node in the drag layer under the held cards, the shadow's parent; reads the
// held cards through CardDrag::SelectedCards.

#include "engine/Component.h"
#include "engine/Node.h"

#include <vector>

namespace corvella {

class CardElement;
class Image;

class CardLift final : public Component {
public:
    static constexpr float RiseUnits = 6;       // how far a held face rises
    static constexpr float ShadowDrop = 4;      // the shadow's offset down at rest...
    static constexpr float ShadowLiftDrop = 6;  // ...and how much further once risen
    static constexpr float ShadowReach = 12;    // the picture's margin around a card
    static constexpr float LiftSeconds = 0.12f; // the rise and the fall

    Node* Shadow = nullptr; // the shadow's picture, a child of this node

    // The eased height of the lift, 0 at rest to 1 fully risen (stays 0 under reduce motion).
    float Rise() const { return rise; }

    void Update(float dt) override;

private:
    std::vector<CardElement*> LiveGroup() const;
    void ApplyRise(const std::vector<CardElement*>& cards, float units) const;
    void PlaceShadow(const std::vector<CardElement*>& cards);

    std::vector<NodeId> group; // the cards lifted last, while they are held or sinking
    float level = 0;           // 0..1, linear
    float rise = 0;
};

} // namespace corvella
