// The stock and the waste: drawing one or three cards, turning the waste back into the
// stock (limited in Vegas scoring), the fanned waste and the single tap target of each.

#include "core/GamePlay.h"

#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "persist/GameData.h"
#include "table/CardElement.h"

namespace corvella {

namespace {

bool SamePlace(Vec3 a, Vec3 b) {
    Vec3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z < 1e-10f;
}

} // namespace

// ---- Draw --------------------------------------------------------------------------------

void GamePlay::OnCardBackPressedAction(CardElement& /*cardElement*/) {
    GameData& data = Data();
    // Any press starts the clock, and a run still held goes home first.
    if (!data.CalcTime) data.CalcTime = true;
    CancelSelectedCards(true);

    // The rules draw one card, or three in draw three (what is left when fewer), and record
    // it; an empty stock draws nothing.
    const int count = RulesOnRecord().Draw();
    if (count == 0) return;
    KeepTally();
    StepAdd();

    // The packet is turned over: the stock's top ends lowest of the drawn group.
    for (int i = 0; i < count; ++i) {
        CardElement* card = WashedCardsList.back();
        WashedCardsList.pop_back();
        SettleCard(*card);
        card->CardColumn = Pile::Waste;
        card->DragThisCard = false;
        card->FromBackToOpen();
        card->SetCardParent(*OpenCardsTransform);
        OpenCardsList.push_back(card);
    }

    // The new top cards take the taps, the waste fans out.
    RefreshOpenCardCollider();
    RefreshWashCardCollider();
    LayOutWasteAfterDraw();
    PlaySound("flingcard1");
    CheckViewFollowsRules();

    // The stock is used up: is any move left?
    if (rules.Piles().Stock.empty()) {
        haveCanMoveCards = false;
        HintOperate(false);
        if (haveCanMoveCards) CheckAutoCollect();
        else GameLost();
    }
    SetUndoStepStatus();
}

void GamePlay::LayOutWasteAfterDraw() {
    const float x = openCardPos.x;
    const float s = OpenCardIntervalX;
    auto place = [&](size_t index, float targetX, float time) {
        CardElement* card = OpenCardsList[index];
        Vec3 target{targetX, openCardPos.y, openCardPos.z};
        if (!SamePlace(card->CurrentPosition(), target)) MoveCard(*card, target, time, 0, false);
    };
    size_t n = OpenCardsList.size();
    if (n == 1) {
        place(0, x - s, 0.15f);
    } else if (n == 2) {
        place(0, x - s, 0.2f);
        place(1, x, 0.2f);
    } else if (n >= 3) {
        for (size_t i = 0; i + 3 < n; ++i) place(i, x - s, 0.15f);
        place(n - 3, x - s, 0.2f);
        place(n - 2, x, 0.2f);
        place(n - 1, x + s, 0.2f);
    }
}

// ---- Redeal ------------------------------------------------------------------------------

void GamePlay::OnResetCardRelease() {
    GameData& data = Data();
    // Any press starts the clock; the rules redeal only a used-up stock with cards in the waste.
    if (!data.CalcTime) data.CalcTime = true;
    const int32_t passesBefore = data.FlipCard;
    if (!RulesOnRecord().Redeal()) return;
    KeepTally();
    StepAdd();

    // The cards fly back face down, a held run going home first.
    CancelSelectedCards(true);
    ResetOpenCardsToBack();
    CheckViewFollowsRules();

    // In Vegas the rules counted a pass; the last one hides the reset button shortly after.
    if (data.FlipCard != passesBefore && data.FlipCard == 1) SetVegasDisable();

    AutoCompleteAction(false);
    SetUndoStepStatus();
}

void GamePlay::ResetOpenCardsToBack() {
    if (!WashedCardsList.empty() || OpenCardsList.empty()) return;
    const int n = static_cast<int>(OpenCardsList.size());
    // From the waste's top down: its top becomes the stock's bottom, so the next pass
    // deals the cards in the same order as the last one.
    for (int k = 0; k < n; ++k) {
        CardElement* card = OpenCardsList[static_cast<size_t>(n - 1 - k)];
        SettleCard(*card);
        card->SetIsBack(true);
        card->CardColumn = Pile::Stock;
        card->DragThisCard = false;
        WashedCardsList.push_back(card);
        float time = 0.25f;
        float delay = 0;
        if (k < n / 3) {
            time = 0.1f;
            delay = 0.1f;
        } else if (k < 2 * n / 3) {
            time = 0.2f;
        }
        MoveCard(*card, initCardPos, time, delay, false);
        card->SetCardParent(*WashCardsTransform);
        card->GetNode()->SetSiblingIndex(0);
    }
    OpenCardsList.clear();
    RefreshWashCardCollider();

    // No touch reaches the table while the cards fly back.
    SetMask(MaskForCheck, true);
    Node* mask = MaskForCheck;
    GetEngine().StartRoutine(
        GetNode(),
        [mask, this] {
            SetMask(mask, false);
            return Wait::Done();
        },
        Wait::GameSeconds(0.3));
}

void GamePlay::SetVegasDisable() {
    GetEngine().StartRoutine(
        GetNode(),
        [this] {
            // An undo or a new game within the half second may have given a pass back.
            if (Data().FlipCard == 1) ShowVegasMarker(true);
            return Wait::Done();
        },
        Wait::GameSeconds(0.5));
}

// ---- Waste layout after a change -------------------------------------------------------

void GamePlay::RefreshOpenListToResetSite() {
    const float x = openCardPos.x;
    const float s = OpenCardIntervalX;
    auto animate = [&](size_t index, float targetX) {
        CardElement* card = OpenCardsList[index];
        Vec3 target{targetX, openCardPos.y, openCardPos.z};
        if (!SamePlace(card->CurrentPosition(), target)) MoveCard(*card, target, 0.15f, 0, false);
    };
    size_t n = OpenCardsList.size();
    if (n == 0) return;
    if (n == 1) {
        animate(0, x - s);
    } else if (n == 2) {
        animate(0, x - s);
        animate(1, x);
    } else {
        for (size_t i = 0; i + 3 < n; ++i) {
            CardElement* card = OpenCardsList[i];
            Vec3 target{x - s, openCardPos.y, openCardPos.z};
            if (!SamePlace(card->CurrentPosition(), target)) PlaceCard(*card, target);
        }
        animate(n - 3, x - s);
        animate(n - 2, x);
        animate(n - 1, x + s);
    }
}

// ---- Tap targets ---------------------------------------------------------------------

void GamePlay::RefreshWashCardCollider() {
    if (WashedCardsList.empty()) return;
    for (CardElement* card : WashedCardsList) SetBackTapEnabled(*card, false);
    CardElement* top = WashedCardsList.back();
    top->GetNode()->SetAsLastSibling();
    SetBackTapEnabled(*top, true);
}

void GamePlay::RefreshOpenCardCollider() {
    if (OpenCardsList.empty()) return;
    for (CardElement* card : OpenCardsList) SetBackTapEnabled(*card, false);
    SetBackTapEnabled(*OpenCardsList.back(), true);
}

} // namespace corvella
