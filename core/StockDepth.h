#pragma once
// The stock's depth: a few back edges stacked under its top card, one more for every
// eight cards left (at most three), so a glance tells a full stock from a thin one. They
// follow every change of the stock (draw, redeal, undo, deal) on the next frame.
// Sits on a layer just under the stock's cards.

#include "engine/Component.h"

#include <array>

namespace corvella {

class GamePlay;
class Node;

class StockDepth final : public Component {
public:
    static constexpr int MaxEdges = 3;
    static constexpr int CardsPerEdge = 8;
    static constexpr float EdgeStepX = 1.2f; // how far each edge lies out from the one above
    static constexpr float EdgeStepY = 2.6f;

    GamePlay* Table = nullptr;

    // How many edges a stock of `cards` shows.
    static int EdgesFor(size_t cards);
    int ShownEdges() const;

    void Update(float dt) override;

private:
    Node& Edge(int index);

    std::array<Node*, MaxEdges> edges{};
};

} // namespace corvella
