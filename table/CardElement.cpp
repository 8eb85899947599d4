/*
 * Builds, dresses and animates one card: a root node with a face child and a back child, of which
 * SetCardFront shows one. Create makes the node from a template, and Init must follow before the
 * card is used, because it fills the node and component pointers that the animations use without a
 * test. Movement and flips run as tweens on the root, face and back, and their end steps settle
 * position, layer and press state. The logical side, isBack, changes at a chosen moment of each
 * flip, not always together with the picture.
 */
#include "table/CardElement.h"

#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/ResourceLoader.h"
#include "engine/Text.h"
#include "persist/PermanentData.h"
#include "table/CardDrag.h"
#include "table/CardScale.h"
#include "table/ElementPress.h"
#include "table/ElementRelease.h"
#include "table/ResourcesLoader.h"
#include "table/TableComponents.h"
#include "table/TableConfig.h"

#include <cctype>

namespace corvella {

namespace {

// Stand-ins while the card art is missing: a plain face under the rank-and-suit corner,
// and a plain back.
constexpr const char* BlankFaceSprite = "card_blank";
constexpr const char* PlainBackSprite = "card_back_plain";
const Color RedInk = Color::FromBytes(0xC6, 0x28, 0x28);
const Color BlackInk = Color::FromBytes(0x1B, 0x1B, 0x1B);

// The pile numbers that have a layer.
constexpr bool HasLayer(int32_t pile) {
    return pile >= Pile::Stock && pile < Pile::FirstFoundation + Pile::FoundationCount;
}

const char* RankText(int32_t number) {
    static constexpr const char* ranks[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
    return number >= 1 && number <= 13 ? ranks[number - 1] : "?";
}

const char* SuitSymbol(CardSuit suit) {
    switch (suit) {
    case CardSuit::Heart: return "\u2665";
    case CardSuit::Diamond: return "\u2666";
    case CardSuit::Spade: return "\u2660";
    case CardSuit::Club: return "\u2663";
    }
    return "";
}

std::string LowerCase(std::string text) {
    // tolower is defined only for values of unsigned char and EOF, while a plain char may be
    // negative.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Keeps a component that the template already carries, with its settings, and adds one only where
// it is missing. This is what lets Init run again without doubling components.
template <class T>
T* FindOrAdd(Node& node) {
    if (T* found = node.GetComponent<T>()) return found;
    return node.AddComponent<T>();
}

} // namespace

// Gives null when there is no resource loader or the template cannot be instantiated. The card
// returned still needs Init, which gives it a suit, a number and its handlers.
CardElement* CardElement::Create(Node& parent) {
    RegisterTableComponents();
    const ResourceLoader* loader = parent.GetEngine().Platform().Resources;
    Node* root = loader ? loader->Instantiate(ResourcesLoader::CardPokerObj, parent) : nullptr;
    if (!root) return nullptr;
    return FindOrAdd<CardElement>(*root);
}

// Init leaves the copy face down, in the stock and at the common scale, so the column, side, scale
// and position must be carried over after it, not before.
CardElement* CardElement::MakeCopy(Node& parent) const {
    CardElement* copy = Create(parent);
    if (!copy) return nullptr;
    copy->Init(CardSuit, CardNumber);
    copy->CardColumn = CardColumn;
    copy->SetIsBack(isBack);
    if (mTransform) {
        copy->mTransform->Scale = mTransform->Scale;
        copy->SetTargetPosition(mTransform->Position);
    }
    return copy;
}

// May run again on a card in use: components are found rather than added, and missing children are
// created only up to two. The card keeps its position, but its scale, side, selection and pile are
// reset.
void CardElement::Init(corvella::CardSuit suit, int32_t number) {
    // The logical card and its resting scale.
    CardSuit = suit;
    CardNumber = number;
    mTransform = GetNode();
    mTransform->Scale = Config::CardCommonScale;
    TargetPosition = mTransform->Position;
    currentPosition = mTransform->Position;
    CardScaleEffect = FindOrAdd<CardScale>(*mTransform);
    CardScaleEffect->localScale = Config::CardCommonScale;

    // Child 0 is the face, child 1 the back. A template that lacks a handler gets it
    // here, the press first: the selection must exist before the drag handler records where
    // the pointer went down.
    while (mTransform->ChildCount() < 2)
        mTransform->AddChild(mTransform->ChildCount() == 0 ? "Face" : "Back")->Size = mTransform->Size;
    CardFaceTransform = mTransform->Child(0);
    CardFaceImage = FindOrAdd<Image>(*CardFaceTransform);
    BtnCardFace = FindOrAdd<ElementPress>(*CardFaceTransform);
    CardDragHandler = FindOrAdd<CardDrag>(*CardFaceTransform);
    auto* release = FindOrAdd<ElementRelease>(*CardFaceTransform);
    CardDragHandler->Card = this;
    CardLabelTransform = CardFaceTransform->Find("Label");
    Node* back = mTransform->Child(1);
    CardBackImage = FindOrAdd<Image>(*back);
    BtnCardBack = FindOrAdd<Button>(*back);
    // Without this flag a second Init would add the listeners again, and one press would be
    // reported twice.
    if (!eventsBound) {
        eventsBound = true;
        BtnCardFace->OnPointerDownEvent.AddListener([this] { OnCardSelected(); });
        release->OnPointerDownEvent.AddListener([this] { OnCardReleased(); });
        BtnCardBack->OnClickAction = [this] { OnCardBackPressed(); };
    }

    // The pictures; a new card lies face down, as in the stock.
    RefreshCardFace();
    RefreshCardBack();
    isBack = true;
    IsSelecting = false;
    SetCardFront(false);
    TargetPosition = mTransform->Position;
    currentPosition = mTransform->Position;
    CardColumn = Pile::Stock;
}

// Looks up the art by style, suit and number, the name ending in the lower-case suit and the
// number with nothing between them. If there is none, the blank face is used and the label shows
// rank and suit instead. The colour is set before the image is tested, so it is right even on a
// card that has no image yet.
void CardElement::RefreshCardFace() {
    const int suitIndex = static_cast<int>(CardSuit);
    // A suit outside the four leaves the colour as it was.
    if (suitIndex >= 0 && suitIndex < 4) CardColor = CardColorOf(CardSuit);
    if (!CardFaceImage) return;

    // A stored index outside the face styles (a damaged record) shows style 0.
    int32_t style = PermanentData::Instance().CardFaceIndex;
    if (style < 0 || style >= static_cast<int32_t>(Config::CardFaceList.size())) style = 0;
    const auto index = static_cast<size_t>(style);
    const std::string name =
        std::string(Config::CardFaceList[index]) + "_" + LowerCase(CardSuitName(CardSuit)) + std::to_string(CardNumber);

    std::string sprite;
    if (const ResourceLoader* loader = GetEngine().Platform().Resources) {
        sprite = ResourcesLoader::SpriteGet(*loader, Config::CardTextureList[index], name);
    }
    // Noted before the fallback overwrites sprite, because the label must appear exactly when the
    // real art was not found, even if the blank face was.
    const bool haveArt = !sprite.empty();
    if (!haveArt) {
        if (const ResourceLoader* loader = GetEngine().Platform().Resources)
            sprite = ResourcesLoader::SpriteGet(*loader, "GamePlay", BlankFaceSprite);
    }
    CardFaceImage->Sprite = sprite;
    RefreshLabel(!haveArt);
}

// Takes the ink from CardColor, so the colour must be set first, as RefreshCardFace does. Hiding
// leaves the old texts in place, and the next showing writes them anew. Parts that the template
// lacks are skipped.
void CardElement::RefreshLabel(bool show) {
    if (!CardLabelTransform) return;
    CardLabelTransform->SetActive(show);
    if (!show) return;
    const Color ink = CardColor == "Red" ? RedInk : BlackInk;
    auto set = [&](const char* child, const std::string& value) {
        Node* part = CardLabelTransform->Find(child);
        Text* text = part ? part->GetComponent<Text>() : nullptr;
        if (!text) return;
        text->Value = value;
        text->Tint = ink;
    };
    set("Rank", RankText(CardNumber));
    set("Suit", SuitSymbol(CardSuit));
    set("Pip", SuitSymbol(CardSuit));
}

// Needs no range test for the stored index, unlike the face, because the number only becomes part
// of a name and not a position in a list. If no picture has that name, the plain back is used.
void CardElement::RefreshCardBack() {
    if (!CardBackImage) return;
    std::string sprite;
    if (const ResourceLoader* loader = GetEngine().Platform().Resources) {
        const std::string name = "bg_cardback_" + std::to_string(PermanentData::Instance().CardBackIndex);
        sprite = ResourcesLoader::SpriteGet(*loader, "GamePlay", name);
        if (sprite.empty()) sprite = ResourcesLoader::SpriteGet(*loader, "GamePlay", PlainBackSprite);
    }
    CardBackImage->Sprite = sprite;
}

// Changes only what is visible and leaves isBack to the callers, since a flip may change the
// logical side before the picture.
void CardElement::SetCardFront(bool showFace) {
    if (CardFaceTransform) CardFaceTransform->SetActive(showFace);
    if (CardBackImage) CardBackImage->GetNode()->SetActive(!showFace);
}

// Keeps the field and the node in step without touching the target. Tweens are given the node
// alone, so currentPosition catches up with an animated move only when its end step calls
// SetTargetPosition.
void CardElement::SetCurrentPosition(Vec3 position) {
    currentPosition = position;
    if (GetNode()) GetNode()->Position = position;
}

// Turns the card at once, without a tween. Turning it face down also drops its selection, while
// turning it face up leaves the selection as it is.
void CardElement::SetIsBack(bool value) {
    isBack = value;
    if (value) {
        IsSelecting = false;
        SetCardFront(false);
    } else {
        SetCardFront(true);
    }
}

// Puts the card at its target at once, so that target, current position and node agree afterwards.
// The end steps of the deal and the moves rely on this.
void CardElement::SetTargetPosition(Vec3 position) {
    TargetPosition = position;
    SetCurrentPosition(position);
}

void CardElement::SetCardParent(Node& layer) {
    // The layers share one coordinate frame, so the local position carries over. A card
    // already in the layer keeps its place among its siblings.
    Node* self = GetNode();
    if (self && self->Parent() != &layer) self->SetParent(layer, false);
}

// Puts the card into the layer of its current pile. The index sets its place among the siblings in
// a column layer. With -1 it stays where SetCardParent left it, and outside the columns the index
// is ignored. Nothing happens without the hook, a pile with a layer or the layer itself.
void CardElement::ReattachToPile(int index) {
    if (!LayerForPile || !HasLayer(CardColumn)) return;
    Node* layer = LayerForPile(CardColumn);
    if (!layer) return;
    SetCardParent(*layer);
    if (Pile::IsColumn(CardColumn) && index != -1) mTransform->SetSiblingIndex(index);
}

// The end step reads CardColumn when the card lands, not when the deal is started, so the pile set
// by then decides which layer it joins. Until then it stays in its present layer. Only column
// cards change layer here.
void CardElement::DealCard(Vec3 targetPosition, float time, float delay, bool openCard) {
    Tweens& tweens = GetEngine().GetTweens();
    tweens.Move(*mTransform, targetPosition, time)
        .SetDelay(delay)
        .SetEase(Ease::Linear)
        .SetRealTime() // the deal keeps its pace when the game clock is slowed
        .OnComplete([this, targetPosition] {
            SetTargetPosition(targetPosition);
            CardFaceTransform->Scale = {1, 1, 1};
            CardScaleEffect->SetScaleToScale();
            if (LayerForPile && Pile::IsColumn(CardColumn)) {
                if (Node* layer = LayerForPile(CardColumn)) SetCardParent(*layer);
            }
        });
    // The flip starts the moment the card lands.
    if (openCard) FromBackToOpen(0.1f, time + delay);
}

// The card takes no presses on its face while it travels, including the delay. With parent set it
// joins its pile's layer only on arrival, and index then gives its place in a column.
void CardElement::MoveToTarget(Vec3 targetPosition, float time, float delay, bool parent, int index) {
    Tweens& tweens = GetEngine().GetTweens();
    // A previous move, deal or shake ends first, with its end steps, so the press handler
    // state remembered below is the one the card had before any of them.
    tweens.Complete(*mTransform, true);
    // The earlier state is restored at the end instead of simply switching presses on, so a card
    // that was not pressable before the move is not pressable after it.
    const bool pressEnabled = BtnCardFace->Enabled;
    BtnCardFace->Enabled = false;
    tweens.Move(*mTransform, targetPosition, time)
        .SetDelay(delay)
        .SetEase(Ease::OutQuad)
        .OnComplete([this, targetPosition, pressEnabled, parent, index] {
            BtnCardFace->Enabled = pressEnabled;
            SetTargetPosition(targetPosition);
            CardScaleEffect->SetScaleToScale();
            if (parent) ReattachToPile(index);
        });
}

// Flips in two halves: the back narrows to nothing, then the face widens. With time 0.1 and delay
// 0.5, the back narrows from 0.5 to 0.6 s and the face widens from 0.6 to 0.7 s. Calls made while
// a flip is waiting or running are ignored.
void CardElement::FromBackToOpen(float time, float delay) {
    if (opening) return;
    opening = true;
    isBack = false; // the rules see the card face up from now on
    Tweens& tweens = GetEngine().GetTweens();
    Node& back = *CardBackImage->GetNode();
    Node& face = *CardFaceTransform;
    tweens.ScaleX(back, 0, time).SetDelay(delay).OnComplete([this, &back, &face] {
        // Set once more because a call to SetIsBack during the delay may have turned the card down
        // again.
        isBack = false;
        SetCardFront(true);
        // The face has just been made visible and must start at zero width, or it could flash at
        // full size. The back is hidden now, so its width can be restored for the next time it is
        // shown.
        face.Scale = {0, 1, 1};
        back.Scale = {1, 1, 1};
    });
    // From 0 explicitly: the first phase's end step sets it in the same frame, but the two
    // tweens need not agree to the last rounding about which frame that is.
    tweens.ScaleX(face, 1, time).From(0.0f).SetDelay(time + delay).OnComplete([this] { opening = false; });
}

// Opens the card at once. It neither checks nor changes opening, so it does not stop a flip that
// is already running.
void CardElement::FromBackToOpen() {
    isBack = false;
    SetCardFront(true);
}

// The face narrows for 0.08 s and the back's tween takes the next 0.08 s. Unlike the opening flip,
// the card still counts as face up until the end step, 0.16 s after the call.
void CardElement::FromOpenToBack() {
    Tweens& tweens = GetEngine().GetTweens();
    Node& back = *CardBackImage->GetNode();
    Node& face = *CardFaceTransform;
    tweens.ScaleX(face, 0, 0.08f);
    tweens.ScaleX(back, 1, 0.08f).SetDelay(0.08f).OnComplete([this, &face] {
        CardScaleEffect->SetScaleToScale();
        isBack = true;
        IsSelecting = false;
        SetCardFront(false);
        BtnCardBack->Enabled = false;
        // The face is hidden at this point, so its width can be restored unseen for the next
        // opening.
        face.Scale = {1, 1, 1};
    });
}

// Turns the card over while it travels. For the first 0.1 s it moves and its face narrows, then
// the back widens at the target for another 0.1 s. It counts as face down from its landing, but
// with parent set it joins its pile's layer only at the very end.
void CardElement::FromOpenToBack(Vec3 targetPosition, bool parent) {
    Tweens& tweens = GetEngine().GetTweens();
    Node& back = *CardBackImage->GetNode();
    Node& face = *CardFaceTransform;
    tweens.Move(*mTransform, targetPosition, 0.1f).OnComplete([this, targetPosition, &back] {
        isBack = true;
        IsSelecting = false;
        SetCardFront(false);
        SetTargetPosition(targetPosition);
        // The back became visible just above, so it is set to zero width here to match the start
        // of its tween.
        back.Scale = {0, 1, 1};
    });
    tweens.ScaleX(face, 0, 0.1f).OnComplete([&face] { face.Scale = {1, 1, 1}; });
    tweens.ScaleX(back, 1, 0.1f).From(0.0f).SetDelay(0.1f).OnComplete([this, parent] {
        CardScaleEffect->SetScaleToScale();
        if (parent) ReattachToPile(-1);
    });
}

// Swings the card sideways in four steps of 0.05 s: from x = 100 it goes to 115, 85, 115 and back
// to 100. A second shake is refused while one runs, because it would take a swung-out position as
// the resting place and leave the card there.
void CardElement::ShakeCard() {
    if (cardshake) return;
    cardshake = true;
    Tweens& tweens = GetEngine().GetTweens();
    const Vec3 p = mTransform->Position;
    tweens.MoveX(*mTransform, p.x + 15, 0.05f);
    tweens.MoveX(*mTransform, p.x - 15, 0.05f).SetDelay(0.05f);
    tweens.MoveX(*mTransform, p.x + 15, 0.05f).SetDelay(0.10f);
    tweens.MoveX(*mTransform, p.x, 0.05f).SetDelay(0.15f).OnComplete([this, p] {
        mTransform->Position = p;
        cardshake = false;
    });
}

// Makes this card a hint ghost: a transparent picture on the root node that takes no input of its
// own. Init must have run before, since the face and back handlers are switched off here without a
// test.
void CardElement::HintInit(Node& parenTransform, Vec3 localPosition, Vec3 scale, bool first) {
    Node& root = *mTransform;
    root.SetParent(parenTransform, false);
    root.Position = localPosition;
    root.Scale = scale;

    HintImageEffect = FindOrAdd<Image>(root);
    HintImageEffect->Touchable = false;
    // Starts with zero alpha, and HintShow fades the node in.
    HintImageEffect->Tint = {1, 1, 1, 0};
    if (const ResourceLoader* loader = GetEngine().Platform().Resources) {
        HintImageEffect->Sprite =
            ResourcesLoader::SpriteGet(*loader, "GamePlay", first ? "cardEffect" : "cardEffect_empty");
        if (!HintImageEffect->Sprite.empty()) {
            // A picture whose native size is not known leaves the node at the size it had.
            if (std::optional<Vec2> size = loader->SpriteNativeSize(HintImageEffect->Sprite)) root.Size = *size;
        }
    }

    BtnCardBack->Enabled = false;
    CardBackImage->Touchable = false;
    BtnCardFace->Enabled = false;
    CardFaceImage->Touchable = false;
}

// The ghost fades in over 0.4 s, moves from 0.3 to 0.8 s, rests at the target and is destroyed
// after one second of game time. The two tweens overlap, so it sets off before it is fully
// visible.
void CardElement::HintShow(Vec3 targetPosition) {
    Engine& engine = GetEngine();
    Node& root = *mTransform;
    engine.GetTweens().Fade(root, 1, 0.4f);
    engine.GetTweens().Move(root, targetPosition, 0.5f).SetDelay(0.3f).SetEase(Ease::OutQuad);
    // Owned by the ghost: it ends with the ghost if the table clears it first.
    const NodeId id = root.Id();
    engine.StartRoutine(
        &root,
        [&engine, id] {
            // Looked up by id because a captured pointer would dangle if the node had been
            // destroyed in the meantime.
            if (Node* ghost = engine.FindNode(id)) ghost->Destroy();
            return Wait::Done();
        },
        Wait::GameSeconds(1.0));
}

// Hands over the card itself, so the receiver knows which one was pressed. With no action set the
// press has no effect. Releases and presses on the back are passed on in the same way.
void CardElement::OnCardSelected() {
    if (OnCardSelectedAction) OnCardSelectedAction(*this);
}

void CardElement::OnCardReleased() {
    if (OnCardReleasedAction) OnCardReleasedAction(*this);
}

void CardElement::OnCardBackPressed() {
    if (OnCardBackPressedAction) OnCardBackPressedAction(*this);
}

} // namespace corvella
