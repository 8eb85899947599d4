#include "core/TableKeys.h"

#include "core/GamePlay.h"
#include "core/TableAutomation.h"
#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/ResourceLoader.h"
#include "shell/KeyFocus.h"
#include "shell/KeyboardManager.h"
#include "table/CardElement.h"
#include "table/ElementPress.h"
#include "table/NodeBounds.h"

#include <optional>
#include <vector>

namespace corvella {

namespace {

// How far the ring reaches beyond what it surrounds on every side, in layout units.
constexpr float RingMargin = 5;

} // namespace

bool TableKeys::IsHolding() const {
    return held && Table && !Table->SelectedCardsList.empty() && Table->SelectedCardsList.front() == held;
}

bool TableKeys::RingShown() const { return ring && ring->IsActiveSelf(); }

void TableKeys::OnKey(const KeyPress& press) {
    if (!Table) return;
    if (held && !IsHolding()) held = nullptr;
    const bool plain = !press.Ctrl && !press.Alt;
    const bool firstKey = !RingShown();
    // A key ends a hint display as a touch does, unless it asks for the next hint.
    if (Table->showHint && press.Code != Key::H) Table->CancelHintDisplay();
    ShowRing();
    switch (press.Code) {
    case Key::Left:
    case Key::Right:
    case Key::Up:
    case Key::Down:
        // The first key only shows where the focus is.
        if (!firstKey) Move(press.Code);
        break;
    case Key::Space:
    case Key::Return:
        if (plain) Act();
        break;
    case Key::D:
        if (plain) Draw();
        break;
    case Key::Z:
        if (!press.Alt) {
            PutBack();
            PressTableButton(Table->undoTransform);
        }
        break;
    case Key::H:
        if (plain) {
            PutBack();
            PressTableButton(Table->hintTransform);
        }
        break;
    case Key::N:
        if (plain) {
            PutBack();
            PressTableButton(Table->newGameTransform);
        }
        break;
    default: break;
    }
    KeepFocusValid();
    PlaceRing();
}

bool TableKeys::PutBack() {
    if (!IsHolding()) {
        held = nullptr;
        return false;
    }
    held = nullptr;
    Table->CancelSelectedCards(false);
    return true;
}

// ---- Focus -------------------------------------------------------------------------------

CardElement* TableKeys::TopCard(int pile) const {
    const GamePlay::CardList* cards = Table->PileList(pile);
    return cards && !cards->empty() ? cards->back() : nullptr;
}

std::vector<TableKeys::Place> TableKeys::Places() const {
    std::vector<Place> places;
    const bool holding = IsHolding();
    const int origin = holding ? held->CardColumn : -100;
    if (!holding) places.push_back({Pile::Stock, -1});
    if (origin == Pile::Waste || (!holding && !Table->OpenCardsList.empty())) places.push_back({Pile::Waste, -1});
    for (int f = Pile::FirstFoundation; f < Pile::FirstFoundation + Pile::FoundationCount; ++f)
        places.push_back({f, -1});
    for (int c = 0; c < Pile::ColumnCount; ++c) {
        const GamePlay::CardList& column = Table->DealCardTotalList[static_cast<size_t>(c)];
        bool any = false;
        if (!holding) {
            for (size_t i = 0; i < column.size(); ++i) {
                if (column[i]->IsBack()) continue;
                places.push_back({c, static_cast<int>(i)});
                any = true;
            }
        }
        if (!any) places.push_back({c, -1});
    }
    return places;
}

Node* TableKeys::Anchor(Place place) const {
    // The held run stands for the pile it came from.
    if (IsHolding() && place.Pile == held->CardColumn) return held->GetNode();
    if (place.Pile == Pile::Stock) {
        if (CardElement* top = TopCard(Pile::Stock)) return top->GetNode();
        if (Table->BtnResetBackCards && Table->BtnResetBackCards->IsActiveInHierarchy())
            return Table->BtnResetBackCards;
        if (Table->VegasSpriteGo && Table->VegasSpriteGo->IsActiveInHierarchy()) return Table->VegasSpriteGo;
        return Table->BtnResetBackCards;
    }
    if (place.Pile == Pile::Waste) {
        CardElement* top = TopCard(Pile::Waste);
        return top ? top->GetNode() : nullptr;
    }
    if (Pile::IsColumn(place.Pile)) {
        const GamePlay::CardList& column = Table->DealCardTotalList[static_cast<size_t>(place.Pile)];
        if (place.Index >= 0) {
            const auto index = static_cast<size_t>(place.Index);
            return index < column.size() && !column[index]->IsBack() ? column[index]->GetNode() : nullptr;
        }
        return column.empty() ? Table->dealcardbgground[static_cast<size_t>(place.Pile)] : column.back()->GetNode();
    }
    if (Pile::IsFoundation(place.Pile)) {
        if (CardElement* top = TopCard(place.Pile)) return top->GetNode();
        return Table->cardCollectionbgground[static_cast<size_t>(place.Pile - Pile::FirstFoundation)];
    }
    return nullptr;
}

void TableKeys::KeepFocusValid() {
    if (IsHolding()) {
        // A held run goes onto a pile, never onto one of its cards.
        focusIndex = -1;
        if (focusPile == Pile::Stock || (focusPile == Pile::Waste && held->CardColumn != Pile::Waste))
            focusPile = held->CardColumn;
        return;
    }
    if (Pile::IsColumn(focusPile)) {
        // The focused card may have moved away or turned down: the column's top card then.
        const GamePlay::CardList& column = Table->DealCardTotalList[static_cast<size_t>(focusPile)];
        const bool gone = focusIndex < 0 || focusIndex >= static_cast<int>(column.size()) ||
                          column[static_cast<size_t>(focusIndex)]->IsBack();
        if (gone) focusIndex = static_cast<int>(column.size()) - 1;
        return;
    }
    focusIndex = -1;
    if (focusPile == Pile::Waste && Table->OpenCardsList.empty()) focusPile = Pile::Stock;
}

void TableKeys::Move(Key arrow) {
    std::optional<Vec2> way = ArrowDirection(arrow);
    if (!way) return;
    KeepFocusValid();
    // Up and down keep to a column's face-up cards while there are more that way; below a
    // column's top card there is nothing to go to.
    if (!IsHolding() && Pile::IsColumn(focusPile) && focusIndex >= 0 && way->x == 0) {
        const GamePlay::CardList& column = Table->DealCardTotalList[static_cast<size_t>(focusPile)];
        const int next = focusIndex + (way->y > 0 ? -1 : 1);
        if (next >= static_cast<int>(column.size())) return;
        if (next >= 0 && !column[static_cast<size_t>(next)]->IsBack()) {
            focusIndex = next;
            return;
        }
    }
    const std::vector<Place> places = Places();
    auto box = [this](const Node& anchor) {
        NodeBounds bounds = BoundsIn(anchor, *GetNode());
        return FocusBox{bounds.Center, bounds.Size};
    };
    std::vector<FocusBox> boxes;
    boxes.reserve(places.size());
    for (const Place& place : places) {
        const Node* anchor = Anchor(place);
        boxes.push_back(anchor ? box(*anchor) : FocusBox{{1e9f, 1e9f}, {}});
    }
    const Node* current = Anchor({focusPile, focusIndex});
    if (!current) return;
    const int next = NearestInDirection(boxes, box(*current), *way);
    if (next < 0 || !Anchor(places[static_cast<size_t>(next)])) return;
    focusPile = places[static_cast<size_t>(next)].Pile;
    focusIndex = places[static_cast<size_t>(next)].Index;
}

// ---- Actions -------------------------------------------------------------------------------

void TableKeys::Act() {
    KeepFocusValid();
    if (IsHolding()) Drop();
    else if (focusPile == Pile::Stock) Draw();
    else PickUp();
}

void TableKeys::Draw() {
    // The stock's top card takes the tap that draws; an empty stock's button turns the waste.
    if (CardElement* top = TopCard(Pile::Stock)) {
        if (top->BtnCardBack) PressTableButton(top->BtnCardBack->GetNode());
    } else {
        PressTableButton(Table->BtnResetBackCards);
    }
}

void TableKeys::PickUp() {
    CardElement* card = nullptr;
    if (Pile::IsColumn(focusPile) && focusIndex >= 0) {
        card = Table->DealCardTotalList[static_cast<size_t>(focusPile)][static_cast<size_t>(focusIndex)];
    } else if (focusPile == Pile::Waste || Pile::IsFoundation(focusPile)) {
        card = TopCard(focusPile);
    }
    if (!card || card->IsBack() || !card->BtnCardFace || !card->CardFaceTransform) return;
    // Only where a press would reach the card: it takes presses now and no mask covers it.
    if (!card->BtnCardFace->Enabled || !card->BtnCardFace->IsEnable) return;
    std::optional<Vec2> point = TableAutomation::CardPoint(*Table, CardName(card->CardNumber, card->CardSuit));
    if (!point) return;
    Engine& engine = GetEngine();
    if (FindHandler(engine.Input().HitTest(*point), PointerKind::Down) != card->CardFaceTransform) return;

    card->OnCardSelected();
    if (Table->SelectedCardsList.empty()) return;
    held = Table->SelectedCardsList.front();
    // Held like a dragged run: the piles it may go to glow.
    held->DragThisCard = true;
    focusIndex = -1;
}

void TableKeys::Drop() {
    const int origin = held->CardColumn;
    const int target = focusPile;
    CardElement& base = *held;
    held = nullptr;
    if (target == origin) {
        // The second press on its own pile: the best place, as a tap gives.
        base.DragThisCard = false;
        if (Table->SelectedCardTransform) Table->SelectedCardTransform->DragThisCard = false;
        Table->OnCardRelease(origin, -100, false, false);
    } else {
        // A drop on the focused pile, as a drag released over it.
        base.DragThisCard = true;
        Table->OnCardRelease(origin, target, false, false);
    }
}

void TableKeys::PressTableButton(Node* button) {
    if (button) KeyboardManager::PressLikeATap(*button);
}

// ---- The ring ------------------------------------------------------------------------------

void TableKeys::ShowRing() {
    if (!ring) {
        const ResourceLoader* resources = GetEngine().Platform().Resources;
        ring = resources ? resources->Instantiate("FocusRing", *GetNode()) : nullptr;
        if (!ring) return; // the focus still works, unseen
        ring->AnchorMin = {0.5f, 0.5f};
        ring->AnchorMax = {0.5f, 0.5f};
    }
    ring->SetActive(true);
}

bool TableKeys::PlaceRing() {
    if (!ring || !ring->IsActiveSelf()) return false;
    const Node* anchor = Anchor({focusPile, focusIndex});
    if (!anchor) {
        ring->SetActive(false);
        return true;
    }
    NodeBounds bounds = BoundsIn(*anchor, *GetNode());
    // A column's card is taken with the run above it: the ring goes round them all.
    if (!IsHolding() && Pile::IsColumn(focusPile) && focusIndex >= 0) {
        const GamePlay::CardList& column = Table->DealCardTotalList[static_cast<size_t>(focusPile)];
        for (size_t i = static_cast<size_t>(focusIndex) + 1; i < column.size(); ++i)
            bounds = Union(bounds, BoundsIn(*column[i]->GetNode(), *GetNode()));
    }
    const Vec3 position{bounds.Center.x, bounds.Center.y, 0};
    const Vec2 size = bounds.Size + Vec2{2 * RingMargin, 2 * RingMargin};
    if (ring->Position == position && ring->Size == size) return false;
    ring->Position = position;
    ring->Size = size;
    return true;
}

void TableKeys::Update(float) {
    if (!Table) return;
    if (held && !IsHolding()) held = nullptr;
    // A pointer press takes over: a run the keys held goes back (unless the press took it
    // up again itself), and the ring goes.
    const PointerInput& input = GetEngine().Input();
    if (input.PointerPressedThisFrame() && IsHolding()) {
        const Node* pressed = input.PressedNode();
        bool onHeld = false;
        for (const CardElement* card : Table->SelectedCardsList) onHeld = onHeld || card->CardFaceTransform == pressed;
        if (onHeld) held = nullptr;
        else PutBack();
    }
    if (!ring) return;
    const KeyboardManager* keyboard = KeyboardManager::Instance();
    const bool show = keyboard && keyboard->KeyboardInUse() && !KeyboardManager::TopPanel();
    if (ring->IsActiveSelf() != show) ring->SetActive(show);
    if (!show) return;
    KeepFocusValid();
    // While cards move the ring follows them; once it stands still no frame is asked for.
    if (PlaceRing()) GetEngine().KeepAnimating();
}

} // namespace corvella
