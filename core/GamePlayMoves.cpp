// Moving face-up cards: picking up a run, where it may go, dropping it on a column or a
// foundation, tapping it to the best place, returning it, and turning exposed cards. The
// rules decide what a press lifts, where a run may go and what a move does; the view lifts,
// drops and flies the cards after them.

#include "core/GamePlay.h"

#include "engine/Engine.h"
#include "engine/Node.h"
#include "persist/GameData.h"
#include "table/CardElement.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace corvella {

// ---- Pick-up ---------------------------------------------------------------------------

void GamePlay::OnCardSelectedAction(CardElement& cardElement) {
    // The card view leaves the press's card and pile for the rules to record.
    SelectedCardTransform = &cardElement;
    SelectedCardColumn = cardElement.CardColumn;

    GameData& data = Data();
    // Only a game in play takes presses; the first one starts the clock.
    if (data.GameStatus != GameStatus::Playing) return;
    if (!data.CalcTime) data.CalcTime = true;

    // A run still held goes back first.
    if (!SelectedCardsList.empty()) {
        BackToTheOriginalColumn(true);
        ClearSelectionMarks();
        SelectedCardsList.clear();
    }

    // The pressed card's place in its column, or none elsewhere.
    if (cardElement.IsBack()) {
        CheckSelectCards(-1);
    } else if (Pile::IsColumn(cardElement.CardColumn)) {
        const CardList& column = DealCardTotalList[static_cast<size_t>(cardElement.CardColumn)];
        auto found = std::find(column.begin(), column.end(), &cardElement);
        CheckSelectCards(found == column.end() ? -1 : static_cast<int>(found - column.begin()));
    } else {
        CheckSelectCards(-2);
    }
}

void GamePlay::CheckSelectCards(int cardindex) {
    const int pile = SelectedCardColumn;
    // The rules say how many top cards the press lifts: a column's face-up cards from the
    // pressed one up, the top card of the waste (any visible waste card lifts it) or of a
    // foundation. The rules keep them on their pile until a move takes them.
    CardList* cards = PileList(pile);
    const size_t first = cardindex < 0 ? 0 : static_cast<size_t>(cardindex);
    const size_t lifted = cards ? static_cast<size_t>(rules.RunLength(pile, first)) : 0;
    if (lifted > 0) {
        const size_t base = cards->size() - lifted;
        for (size_t i = base; i < cards->size(); ++i) {
            (*cards)[i]->IsSelecting = true;
            SelectedCardsList.push_back((*cards)[i]);
        }
        cards->resize(base);
        if (pile == Pile::Waste) RefreshOpenCardCollider();
        else if (Pile::IsFoundation(pile)) RefreshCollectCardCollider(pile);
    }
    SetSelectCardsMoveStatus(pile);

    // The held run rides in the drag layer, above every pile. A drag mark left over from an
    // earlier press must not turn this press's tap into a drop.
    if (SelectedCardTransform) SelectedCardTransform->DragThisCard = false;
    for (CardElement* card : SelectedCardsList) {
        card->DragThisCard = false;
        SetDragEnabled(*card, true);
        card->SetCardParent(*SelectCardTransform);
    }
}

void GamePlay::SetSelectCardsMoveStatus(int column) {
    DealCardsMoveInAllowState.assign(11, false);
    if (SelectedCardsList.empty() || column < Pile::Waste) return;
    // The whole run may go onto a column; onto a foundation only its top card.
    const auto held = static_cast<int32_t>(SelectedCardsList.size());
    for (int k = 0; k < Pile::ColumnCount; ++k)
        DealCardsMoveInAllowState[static_cast<size_t>(k)] = rules.CanMove(column, held, k);
    for (int k = Pile::FirstFoundation; k < Pile::FirstFoundation + Pile::FoundationCount; ++k)
        DealCardsMoveInAllowState[static_cast<size_t>(k)] = rules.CanMove(column, 1, k);
}

// ---- Release -------------------------------------------------------------------------------

void GamePlay::OnCardReleasedAction(CardElement& cardElement) {
    OnCardRelease(cardElement.CardColumn, -100, false, false);
}

void GamePlay::OnCardRelease(int fromColumn, int toColumn, bool /*reselect*/, bool click) {
    if (SelectedCardsList.empty()) return;
    CardElement& base = *SelectedCardsList.front();
    // A press on a lower waste card lifts the top card: the pressed card carries the drag
    // mark then, and a run dragged by it is dropped, not tapped.
    const bool dragged = base.DragThisCard || (SelectedCardTransform && SelectedCardTransform->DragThisCard);
    if (SelectedCardTransform) SelectedCardTransform->DragThisCard = false;
    if (base.CardColumn == fromColumn && !dragged) {
        AutoMoveToAvaiblePlace();
        return;
    }

    // The run rests where the pointer left it.
    for (CardElement* card : SelectedCardsList) card->SetTargetPosition(card->CurrentPosition());

    // The pile under the drop, and the move there or the way home.
    const int origin = base.CardColumn;
    const int target = toColumn == -100 ? FindDropTarget() : toColumn;
    bool success = false;
    if (target < 0) {
        BackToTheOriginalColumn(!dragged);
        PlaySound("noplace");
    } else if (Pile::IsColumn(target)) {
        if (target == origin) {
            BackToTheOriginalColumn(false);
            PlaySound("noplace");
        } else {
            success = SelectCardsToGamePool(target, click, !dragged);
            PlaySound(success ? "put" : "noplace");
        }
    } else if (Pile::IsFoundation(target)) {
        success = SelectedCardToCollect(target);
        CheckGameWin();
        if (success) PlayCardCollectSound();
        else PlaySound("noplace");
    } else {
        BackToTheOriginalColumn(!dragged);
        PlaySound("noplace");
    }

    // The waste closes its fan, and nothing stays held.
    if (success && fromColumn == Pile::Waste) RefreshOpenListToResetSite();
    ClearSelectionMarks();
    SelectedCardsList.clear();
    CheckViewFollowsRules();

    // With the stock used up, a move may have been the last one.
    if (success) AfterSuccessfulMoveWithEmptyStock();
    SetUndoStepStatus();
}

void GamePlay::AfterSuccessfulMoveWithEmptyStock() {
    if (!rules.Piles().Stock.empty()) return;
    haveCanMoveCards = false;
    HintOperate(false);
    if (haveCanMoveCards) CheckAutoCollect();
    else GameLost();
}

int GamePlay::FindDropTarget() const {
    if (SelectedCardsList.empty() || !SelectedCardTransform) return -1;
    // h: the pressed card, in whole units; p: the run's base card.
    Vec3 pressed = SelectedCardTransform->CurrentPosition();
    Vec2 h{std::trunc(pressed.x), std::trunc(pressed.y)};
    Vec3 p = SelectedCardsList.front()->CurrentPosition();
    const int origin = SelectedCardsList.front()->CardColumn;
    const Vec3 a = dealCardsPosition;
    const float s = DealAreaIntervalX;

    auto allowed = [&](int pile) {
        return pile != origin && DealCardsMoveInAllowState.size() == 11 &&
               DealCardsMoveInAllowState[static_cast<size_t>(pile)];
    };
    // The nearest allowed candidate; on equal distances the lower pile number wins.
    int best = -1;
    float bestDistance = 9999;
    auto consider = [&](int pile, float distance) {
        if (allowed(pile) && distance < bestDistance) {
            bestDistance = distance;
            best = pile;
        }
    };

    if (!IsLandscape()) {
        // Foundations lie above columns 0..3; above the column row only they count.
        bool aboveColumns = dealcardbgground[0]->Position.y + 35 < h.y;
        // Each pile where it is laid out: the left hand turns the foundations about the middle.
        auto pileX = [&](int pile) {
            if (Pile::IsFoundation(pile))
                return cardCollectionbgground[static_cast<size_t>(pile - Pile::FirstFoundation)]->Position.x;
            return a.x + s * static_cast<float>(pile);
        };
        int first = aboveColumns ? Pile::FirstFoundation : 0;
        int last = aboveColumns ? Pile::FirstFoundation + Pile::FoundationCount : Pile::ColumnCount;
        for (int pile = first; pile < last; ++pile) consider(pile, std::abs(h.x - pileX(pile)));
        if (best >= 0 && std::abs(p.x - pileX(best)) > 60) return -1;
        return best;
    }

    // The foundations stand in a strip on the left (on the right for the left hand).
    const float towardsFoundations = cardCollectionbgground[0]->Position.x < 0 ? -h.x : h.x;
    if (towardsFoundations >= 470) {
        for (int f = 0; f < Pile::FoundationCount; ++f)
            consider(f + Pile::FirstFoundation,
                     std::abs(h.y - cardCollectionbgground[static_cast<size_t>(f)]->Position.y));
        if (best >= 0 &&
            std::abs(p.y - cardCollectionbgground[static_cast<size_t>(best - Pile::FirstFoundation)]->Position.y) > 80)
            return -1;
        return best;
    }
    for (int k = 0; k < Pile::ColumnCount; ++k)
        consider(k, std::abs(h.x - dealcardbgground[static_cast<size_t>(k)]->Position.x));
    if (best >= 0 && std::abs(p.x - (a.x + s * static_cast<float>(best))) > 80) return -1;
    return best;
}

// ---- Placing on a column ---------------------------------------------------------------

bool GamePlay::SelectCardsToGamePool(int index, bool click, bool quickback) {
    if (!Pile::IsColumn(index) || SelectedCardsList.empty()) return false;
    const int origin = SelectedCardsList.front()->CardColumn;
    const auto held = static_cast<int32_t>(SelectedCardsList.size());

    // The rules move the whole run (a King's, onto an empty column) or nothing; the drop and
    // the tap only offer columns they allow, so a refusal is a caller's own target.
    if (!RulesOnRecord().Move(origin, held, index)) {
        BackToTheOriginalColumn(quickback);
        SetUndoStepStatus();
        return false;
    }
    KeepTally();

    // The run lands from the column's slot down, or below the top card.
    CardList& column = DealCardTotalList[static_cast<size_t>(index)];
    CardList landing = column;
    landing.insert(landing.end(), SelectedCardsList.begin(), SelectedCardsList.end());
    const std::vector<Vec3> places = FittedPlaces(static_cast<size_t>(index), landing);
    for (CardElement* lifted : SelectedCardsList) {
        CardElement& card = *lifted;
        const Vec3 position = places[column.size()];
        card.CardColumn = index;
        card.IsSelecting = false;
        card.DragThisCard = false;
        if (click) {
            MoveCard(card, position, 0.15f, 0, true);
        } else {
            PlaceCard(card, position);
            card.SetCardParent(*DealCardStorageTransforms[static_cast<size_t>(index)]);
        }
        column.push_back(&card);
    }
    SelectedCardsList.clear();
    StepAdd();
    FlipLastCard();
    SetUndoStepStatus();
    return true;
}

// ---- Placing on a foundation -----------------------------------------------------------

bool GamePlay::SelectedCardToCollect(int tocolumn) {
    if (!Pile::IsFoundation(tocolumn) || SelectedCardsList.empty()) return false;
    CardElement& top = *SelectedCardsList.back();
    if (top.CardColumn == tocolumn) {
        BackToTheOriginalColumn(false);
        return false;
    }

    // Only the run's top card can go, when the rules take it.
    const int origin = top.CardColumn;
    const bool moved = RulesOnRecord().Move(origin, 1, tocolumn);
    if (moved) {
        KeepTally();
        top.IsSelecting = false;
        top.DragThisCard = false;
        top.CardColumn = tocolumn;
        MoveCard(top, FoundationPosition(tocolumn), 0.15f, 0, true);
        PileList(tocolumn)->push_back(&top);
        SelectedCardsList.pop_back();
    }

    // The rest of the run goes home.
    if (!SelectedCardsList.empty()) {
        BackToTheOriginalColumn(false);
        ClearSelectionMarks();
        SelectedCardsList.clear();
    }
    if (!moved) return false;

    StepAdd();
    RefreshCollectCardCollider(tocolumn);
    FlipLastCard();
    return true;
}

// ---- Tap ---------------------------------------------------------------------------------

void GamePlay::AutoMoveToAvaiblePlace() {
    if (SelectedCardsList.empty()) return;
    const int origin = SelectedCardsList.front()->CardColumn;
    auto allowed = [&](int pile) {
        return DealCardsMoveInAllowState.size() == 11 && DealCardsMoveInAllowState[static_cast<size_t>(pile)];
    };

    bool moved = false;
    // A single card prefers a foundation.
    if (SelectedCardsList.size() == 1) {
        for (int f = Pile::FirstFoundation; f < Pile::FirstFoundation + Pile::FoundationCount && !moved; ++f) {
            if (!allowed(f)) continue;
            SelectedCardToCollect(f);
            PlayCardCollectSound();
            moved = true;
        }
    }
    // Then the columns from the left.
    for (int k = 0; k < Pile::ColumnCount && !moved; ++k) {
        if (!allowed(k)) continue;
        SelectCardsToGamePool(k, true, false);
        PlaySound("flingcard1");
        moved = true;
    }

    if (!moved) {
        // Nowhere to go: the run shakes where it lies and is back on its pile.
        PlaySound("noplace");
        CardList* pile = PileList(origin);
        for (CardElement* card : SelectedCardsList) {
            card->IsSelecting = false;
            card->DragThisCard = false;
            // The shake returns to where it began, so it must begin where the card rests.
            PlaceCard(*card, card->TargetPosition);
            card->ShakeCard();
            if (Node* layer = LayerForPile(card->CardColumn)) card->SetCardParent(*layer);
            if (pile) pile->push_back(card);
        }
        SelectedCardsList.clear();
        if (origin == Pile::Waste) RefreshOpenCardCollider();
        if (Pile::IsFoundation(origin)) RefreshCollectCardCollider(origin);
        SetUndoStepStatus();
        CheckViewFollowsRules();
        return;
    }

    // The move is made: nothing stays held, and a used-up stock may allow the collection.
    ClearSelectionMarks();
    SelectedCardsList.clear();
    if (origin == Pile::Waste) RefreshOpenListToResetSite();
    CheckViewFollowsRules();
    if (!CheckGameWin() && rules.Piles().Stock.empty()) CheckAutoCollect();
    SetUndoStepStatus();
}

// ---- Return to origin ------------------------------------------------------------------

void GamePlay::BackToTheOriginalColumn(bool quick) {
    if (SelectedCardsList.empty()) return;
    for (CardElement* card : SelectedCardsList) {
        card->IsSelecting = false;
        card->DragThisCard = false;
    }
    CardElement& base = *SelectedCardsList.front();
    const int pile = base.CardColumn;

    if (pile == Pile::Waste) {
        ReturnToWaste(base, quick);
        return;
    }
    if (Pile::IsColumn(pile)) {
        CardList& column = DealCardTotalList[static_cast<size_t>(pile)];
        CardList home = column;
        home.insert(home.end(), SelectedCardsList.begin(), SelectedCardsList.end());
        const std::vector<Vec3> places = FittedPlaces(static_cast<size_t>(pile), home);
        for (CardElement* held : SelectedCardsList) {
            CardElement& card = *held;
            const Vec3 position = places[column.size()];
            if (quick) {
                PlaceCard(card, position);
                card.SetCardParent(*DealCardStorageTransforms[static_cast<size_t>(pile)]);
            } else {
                MoveCard(card, position, 0.15f, 0, true, static_cast<int>(column.size()));
            }
            column.push_back(&card);
        }
        return;
    }
    if (Pile::IsFoundation(pile)) {
        CardList& foundation = *PileList(pile);
        Vec3 position = FoundationPosition(pile);
        if (quick) PlaceCard(base, position);
        else MoveCard(base, position, 0.15f, 0, true);
        base.SetCardParent(*LayerForPile(pile));
        foundation.push_back(&base);
        RefreshCollectCardCollider(pile);
    }
}

void GamePlay::ReturnToWaste(CardElement& card, bool quick) {
    card.SetCardParent(*OpenCardsTransform);
    OpenCardsList.push_back(&card);
    RefreshOpenCardCollider();
    const float x = openCardPos.x;
    const float s = OpenCardIntervalX;
    auto put = [&](size_t index, float targetX, bool animate) {
        CardElement& waste = *OpenCardsList[index];
        Vec3 target{targetX, openCardPos.y, openCardPos.z};
        Vec3 d = waste.CurrentPosition() - target;
        if (d.x * d.x + d.y * d.y + d.z * d.z < 1e-10f) return;
        if (animate) MoveCard(waste, target, 0.15f, 0, false);
        else PlaceCard(waste, target);
    };
    size_t n = OpenCardsList.size();
    if (n == 1) {
        put(0, x - s, false);
    } else if (n == 2) {
        put(0, x - s, false);
        put(1, x, !quick);
    } else {
        for (size_t i = 0; i + 3 < n; ++i) put(i, x - s, false);
        put(n - 3, x - s, !quick);
        put(n - 2, x, !quick);
        put(n - 1, x + s, !quick);
    }
}

void GamePlay::CancelSelectedCards(bool quicksite) {
    if (SelectedCardsList.empty()) return;
    BackToTheOriginalColumn(quicksite);
    SelectedCardsList.clear();
}

void GamePlay::ClearSelectionMarks() {
    for (CardElement* card : SelectedCardsList) {
        card->IsSelecting = false;
        card->DragThisCard = false;
    }
}

// ---- After a move ----------------------------------------------------------------------

void GamePlay::FlipLastCard() {
    const TablePiles& piles = rules.Piles();
    for (size_t k = 0; k < DealCardTotalList.size(); ++k) {
        CardList& column = DealCardTotalList[k];
        const TablePiles::Cards& ruled = piles.Columns[k];
        if (column.empty() || !column.back()->IsBack() || ruled.empty() || !ruled.back().FaceUp) continue;
        column.back()->FromBackToOpen(0.1f, 0.05f);
    }
}

void GamePlay::PlayCardCollectSound() {
    soundid = soundid + 1 > 10 ? 1 : soundid + 1;
    PlaySound("piano" + std::to_string(soundid));
}

void GamePlay::RefreshCollectCardCollider(int column) {
    CardList* foundation = Pile::IsFoundation(column) ? PileList(column) : nullptr;
    if (!foundation || foundation->empty()) return;
    for (CardElement* card : *foundation) SetFacePressEnabled(*card, false);
    SetFacePressEnabled(*foundation->back(), true);
}

} // namespace corvella
