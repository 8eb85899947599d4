/*
 * Runs the lift frame by frame: Update takes the held cards' node ids, moves level towards 1 or 0,
 * eases it into rise, then sets the faces and the shadow from those values. The group outlives the
 * hold, so released cards can still be found while they sink.
 */
#include "table/CardLift.h"

#include "base/Easing.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "persist/PermanentData.h"
#include "table/CardDrag.h"
#include "table/CardElement.h"
#include "table/NodeBounds.h"

#include <algorithm>

namespace corvella {

// Ids are looked up afresh on each call, so a card destroyed while it sinks simply drops out.
std::vector<CardElement*> CardLift::LiveGroup() const {
    std::vector<CardElement*> cards;
    for (NodeId id : group) {
        Node* found = GetEngine().FindNode(id);
        if (!found || found->IsDestroyed()) continue;
        if (CardElement* card = found->GetComponent<CardElement>()) cards.push_back(card);
    }
    return cards;
}

void CardLift::ApplyRise(const std::vector<CardElement*>& cards, float units) const {
    for (CardElement* card : cards) {
        if (card->CardFaceTransform) card->CardFaceTransform->Position.y = units;
    }
}

void CardLift::Update(float dt) {
    std::vector<NodeId> held;
    if (CardDrag::SelectedCards) {
        for (CardElement* card : CardDrag::SelectedCards())
            if (card) held.push_back(card->GetNode()->Id());
    }
    const bool holding = !held.empty();
    // Taking the same cards again in mid-fall leaves group and level alone, so the rise resumes
    // from its present height.
    if (holding && held != group) {
        // A new run is taken: whatever was still sinking lands at once.
        ApplyRise(LiveGroup(), 0);
        group = std::move(held);
        level = 0;
    }
    if (group.empty()) return;

    const bool reduceMotion = PermanentData::Instance().ReduceMotion;
    const float target = holding ? 1.0f : 0.0f;
    // At dt 0.03 the level moves 0.03 / 0.12 = 0.25 a frame. The min and max stop it exactly on
    // the target, which the level != target test below relies on.
    if (reduceMotion) level = target;
    else
        level =
            target > level ? std::min(target, level + dt / LiftSeconds) : std::max(target, level - dt / LiftSeconds);
    rise = reduceMotion ? 0.0f : Evaluate(Ease::InOutQuad, level);

    const std::vector<CardElement*> cards = LiveGroup();
    ApplyRise(cards, rise * RiseUnits);
    PlaceShadow(cards);
    // Cleared only after the faces are back at 0 and the shadow is hidden, because later frames
    // return early.
    if (level <= 0) group.clear();
    if (level != target) GetEngine().KeepAnimating();
}

void CardLift::PlaceShadow(const std::vector<CardElement*>& cards) {
    if (!Shadow) return;
    Node& shadow = *Shadow;
    if (cards.empty() || level <= 0 || !shadow.Parent()) {
        shadow.SetActive(false);
        return;
    }
    // One shadow under the whole run: the cards' resting boxes (not the risen faces).
    NodeBounds box = BoundsIn(*cards.front()->GetNode(), *shadow.Parent());
    for (CardElement* card : cards) box = Union(box, BoundsIn(*card->GetNode(), *shadow.Parent()));
    const float drop = ShadowDrop + ShadowLiftDrop * rise;
    shadow.Position = {box.Center.x + drop * 0.4f, box.Center.y - drop, 0};
    shadow.Size = {box.Size.x + 2 * ShadowReach, box.Size.y + 2 * ShadowReach};
    if (Image* image = shadow.GetComponent<Image>()) image->Tint.a = level;
    shadow.SetActive(true);
}

} // namespace corvella
