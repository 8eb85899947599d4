/*
 * Works out afresh each frame which piles would take the dragged run, and lays a glow around each
 * of them. Nothing about the drag is remembered: the held cards, the pile they came from and the
 * rules are read from Table every time. Only the glow nodes last, made when a pile first needs
 * one, then moved or hidden.
 */
#include "core/TargetGlow.h"

#include "core/GamePlay.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "table/CardElement.h"
#include "table/NodeBounds.h"

namespace corvella {

namespace {
// The array in the header has its size written out as 11, so this sum must not grow past it.
constexpr int PileCount = Pile::ColumnCount + Pile::FoundationCount;
}

// Numbers outside the array, such as the stock's -2, answer false, as does a pile whose glow was
// never made.
bool TargetGlow::IsGlowing(int pile) const {
    if (pile < 0 || pile >= PileCount) return false;
    const Node* glow = glows[static_cast<size_t>(pile)];
    return glow && glow->IsActiveSelf();
}

Node& TargetGlow::GlowNode(int pile) {
    // A reference to the array's slot, so the new node is stored there and found again next frame.
    Node*& glow = glows[static_cast<size_t>(pile)];
    if (!glow) {
        glow = GetNode()->AddChild("Glow" + std::to_string(pile));
        auto* image = glow->AddComponent<Image>();
        image->Sprite = "GamePlay/stock_glow";
        image->Touchable = false;
        glow->SetActive(false);
    }
    return *glow;
}

Node* TargetGlow::Anchor(int pile) const {
    const GamePlay::CardList* cards = Table->PileList(pile);
    if (cards && !cards->empty()) return cards->back()->GetNode();
    if (Pile::IsColumn(pile)) return Table->dealcardbgground[static_cast<size_t>(pile)];
    return Table->cardCollectionbgground[static_cast<size_t>(pile - Pile::FirstFoundation)];
}

bool TargetGlow::Dragging() const {
    for (const CardElement* card : Table->SelectedCardsList)
        if (card->DragThisCard) return true;
    return false;
}

void TargetGlow::Update(float) {
    if (!Table) return;
    const GamePlay::CardList& held = Table->SelectedCardsList;
    const bool dragging = !held.empty() && Dragging();
    // The -100 never reaches the rules, because the test below stops at `dragging` first.
    const int origin = dragging ? held.front()->CardColumn : -100;
    const auto count = static_cast<int32_t>(held.size());
    for (int pile = 0; pile < PileCount; ++pile) {
        Node* anchor =
            dragging && pile != origin && Table->Rules().CanMove(origin, count, pile) ? Anchor(pile) : nullptr;
        if (!anchor) {
            if (glows[static_cast<size_t>(pile)]) glows[static_cast<size_t>(pile)]->SetActive(false);
            continue;
        }
        Node& glow = GlowNode(pile);
        const NodeBounds box = BoundsIn(*anchor, *GetNode());
        // The picture's margin grows with the card when the layout scales the cards.
        const float scale = anchor->Size.x > 0 ? box.Size.x / anchor->Size.x : 1.0f;
        glow.Position = {box.Center.x, box.Center.y, 0};
        // A card 100 wide shown at 150 gives scale 1.5, so the margin is 15 a side and the glow
        // 180 wide.
        glow.Size = {box.Size.x + 2 * Reach * scale, box.Size.y + 2 * Reach * scale};
        glow.SetActive(true);
    }
}

} // namespace corvella
