#pragma once
// The glow on the piles a dragged card or run may be dropped on: every column and
// foundation the rules would take the whole held run onto, around its top card or its
// empty slot. It shows while the held cards are being dragged and goes with the release.
// Sits on a layer over the piles and under the drag layer, one glow node per pile.

#include "engine/Component.h"

#include <array>

namespace corvella {

class GamePlay;
class Node;

class TargetGlow final : public Component {
public:
    static constexpr float Reach = 10; // the glow picture's margin around a card

    GamePlay* Table = nullptr;

    // Whether pile 0..10 glows now.
    bool IsGlowing(int pile) const;

    void Update(float dt) override;

private:
    Node& GlowNode(int pile);
    // The node the glow goes around: the pile's top card, or its slot when it is empty.
    Node* Anchor(int pile) const;
    bool Dragging() const;

    std::array<Node*, 11> glows{};
};

} // namespace corvella
