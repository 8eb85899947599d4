#pragma once
// One card on the table: the logical card (suit, number, face state, pile) joined to the
// node that draws it, with the fixed set of card animations. The component sits on the
// card's root node; child 0 is the face (picture, press/release/drag handlers), child 1
// the back (picture and button). Positions are local to the card's current layer, in
// layout units.

#include "base/Math.h"
#include "engine/Component.h"
#include "engine/RunState.h"
#include "model/CardSuit.h"

#include <functional>
#include <string>

namespace corvella {

class Button;
class CardDrag;
class CardScale;
class ElementPress;
class Image;
class Node;

class CardElement final : public Component {
public:
    using CardCallback = std::function<void(CardElement&)>;

    // Logical card.
    Vec3 CurrentPosition() const { return currentPosition; }
    void SetCurrentPosition(Vec3 position); // also moves the node there at once
    bool IsBack() const { return isBack; }
    void SetIsBack(bool value); // true also clears IsSelecting and shows the back
    std::string CardColor;      // "Red" or "Black"
    int32_t CardColumn = -2;    // pile number; while picked up, the pile it came from
    int32_t CardNumber = 0;     // 1..13
    corvella::CardSuit CardSuit = corvella::CardSuit::Heart;
    bool DragThisCard = false;
    bool IsSelecting = false;
    Vec3 TargetPosition;

    // View (found by Init on the card template's nodes).
    Button* BtnCardBack = nullptr;
    ElementPress* BtnCardFace = nullptr;
    CardDrag* CardDragHandler = nullptr; // the face's drag handler (CardDrag)
    Image* CardFaceImage = nullptr;
    Image* CardBackImage = nullptr;
    CardScale* CardScaleEffect = nullptr; // the landing pulse on the root
    Node* mTransform = nullptr;           // the root node
    Node* CardFaceTransform = nullptr;
    Image* HintImageEffect = nullptr; // only on hint ghosts
    // The rank-and-suit corner under the face ("Label"), shown only while the face picture
    // is missing, so an unfinished asset set still plays readably.
    Node* CardLabelTransform = nullptr;

    CardCallback OnCardBackPressedAction;
    CardCallback OnCardReleasedAction;
    CardCallback OnCardSelectedAction;

    // Builds the view of a new card: face-down, pile -2, at the node's present position.
    void Init(corvella::CardSuit suit, int32_t number);
    void RefreshCardFace(); // face sprite from the face-style setting; sets CardColor
    void RefreshCardBack(); // back sprite from the back setting
    void SetCardFront(bool showFace);
    void SetTargetPosition(Vec3 position); // TargetPosition and CurrentPosition
    void SetCardParent(Node& layer);

    // Animations (seconds; positions local to the card's layer).
    void DealCard(Vec3 targetPosition, float time, float delay, bool openCard);
    void MoveToTarget(Vec3 targetPosition, float time, float delay = 0, bool parent = true, int index = -1);
    void FromBackToOpen(float time, float delay);
    void FromBackToOpen(); // instant
    void FromOpenToBack(); // animated, in place
    void FromOpenToBack(Vec3 targetPosition, bool parent);
    void ShakeCard();
    void HintInit(Node& parenTransform, Vec3 localPosition, Vec3 scale, bool first);
    void HintShow(Vec3 targetPosition);

    // Raised by the face and back handlers.
    void OnCardSelected();
    void OnCardReleased();
    void OnCardBackPressed();

    // Where a card's layer is, by pile number; set by the game controller.
    static inline RunHook<struct LayerForPileHook, Node*(int32_t pile)> LayerForPile;

    // A new card node from the card template, under parent, with its CardElement (not yet
    // initialised); null, logged, when the template cannot be built.
    static CardElement* Create(Node& parent);
    // A new card under parent showing the same card in the same state (suit, number, face
    // up or down, pile, position, scale), with no callbacks bound: the stand-in a hint
    // ghost is made from.
    CardElement* MakeCopy(Node& parent) const;

    bool IsOpening() const { return opening; }
    bool IsShaking() const { return cardshake; }

private:
    void ReattachToPile(int index);
    void RefreshLabel(bool show);

    Vec3 currentPosition;
    bool isBack = true;
    bool opening = false;
    bool cardshake = false;
    bool eventsBound = false; // Init ties the face and back handlers to this card once
};

} // namespace corvella
