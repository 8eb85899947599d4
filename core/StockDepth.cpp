/*
 * Shows how thick the stock is with shaded copies of its top card's back, laid out again on each
 * update. The stock's size decides how many are shown; an edge node is made when first needed,
 * then kept and only shown or hidden.
 */
#include "core/StockDepth.h"

#include "core/GamePlay.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "table/CardElement.h"
#include "table/NodeBounds.h"

#include <algorithm>

namespace corvella {

int StockDepth::EdgesFor(size_t cards) {
    // Also keeps cards - 1 below from wrapping round on an empty stock, since size_t is unsigned.
    if (cards <= 1) return 0;
    // Rounds up over the cards under the top one: 9 cards give (8 + 7) / 8 = 1, 10 give 2, and 26
    // give 4, cut to 3.
    return std::min(MaxEdges, static_cast<int>((cards - 1 + CardsPerEdge - 1) / CardsPerEdge));
}

int StockDepth::ShownEdges() const {
    int shown = 0;
    for (const Node* edge : edges) shown += edge && edge->IsActiveSelf() ? 1 : 0;
    return shown;
}

Node& StockDepth::Edge(int index) {
    Node*& edge = edges[static_cast<size_t>(index)];
    if (!edge) {
        // The deepest edge first, so each lies under the one above it.
        edge = GetNode()->AddChild("Edge" + std::to_string(index));
        edge->SetSiblingIndex(0);
        auto* image = edge->AddComponent<Image>();
        image->Touchable = false;
        edge->SetActive(false);
    }
    return *edge;
}

void StockDepth::Update(float) {
    if (!Table) return;
    const GamePlay::CardList& stock = Table->WashedCardsList;
    const CardElement* top = stock.empty() ? nullptr : stock.back();
    const int shown = top ? EdgesFor(stock.size()) : 0;
    // Goes past the shown count so that a shrunken stock hides its surplus edges.
    for (int i = 0; i < MaxEdges; ++i) {
        if (i >= shown) {
            if (edges[static_cast<size_t>(i)]) edges[static_cast<size_t>(i)]->SetActive(false);
            continue;
        }
        Node& edge = Edge(i);
        const NodeBounds box = BoundsIn(*top->GetNode(), *GetNode());
        // Keeps the steps in proportion to the card as drawn here; a card without width gets 1
        // instead of a division by zero.
        const float scale = top->GetNode()->Size.x > 0 ? box.Size.x / top->GetNode()->Size.x : 1.0f;
        const auto depth = static_cast<float>(i + 1);
        edge.Position = {box.Center.x + EdgeStepX * depth * scale, box.Center.y - EdgeStepY * depth * scale, 0};
        edge.Size = box.Size;
        auto* image = edge.GetComponent<Image>();
        image->Sprite = top->CardBackImage ? top->CardBackImage->Sprite : std::string();
        // Deeper edges a little darker, as if in the stack's shade.
        const float shade = 0.86f - 0.08f * depth;
        image->Tint = {shade, shade, shade, 1};
        edge.SetActive(true);
    }
}

} // namespace corvella
