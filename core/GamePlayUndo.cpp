// Undo: one record per press, newest first, back to the start of the game. Each kind of
// record is reversed with its cards, face states, score and Vegas pass.

#include "core/GamePlay.h"

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "persist/GameData.h"
#include "table/CardElement.h"

#include <algorithm>

namespace corvella {

void GamePlay::OnUndoRelease() {
    GameData& data = Data();
    // 1.-3. At most one undo every 0.2 s.
    if (data.GameStatus != GameStatus::Playing) return;
    if (!data.CalcTime) data.CalcTime = true;
    if (UserActionList.empty() || undoCheckTime > 0) return;

    // 4.-6.
    undoCheckTime = 0.2f;
    CancelSelectedCards(true);
    if (!HintText->Value.empty()) HintText->Value.clear();

    // 7. A redeal undone in Vegas gives its pass back.
    const UserAction action = UserActionList.back();
    Undo(action);
    if (action.IsResetWashCard && data.ScoreMode == 3 && data.FlipCard != -1) {
        ++data.FlipCard;
        ShowVegasMarker(false);
    }

    // 8.-10. An undo counts as a move.
    UserActionList.pop_back();
    StepAdd();
    PlaySound("undo");
    SetUndoStepStatus();
    if (WashedCardsList.empty()) CheckAutoCollect();
    else AutoCompleteAction(false);
}

void GamePlay::Undo(const UserAction& action) {
    if (action.IsResetWashCard) {
        UndoCardsFromOpenToWash();
        return;
    }
    if (action.MoveCount <= 0 || action.From == action.To) return;
    if (action.From == Pile::Waste) UndoFromOpenList(action);
    else if (action.From == Pile::Stock) UndoFromWashList(action);
    else if (Pile::IsColumn(action.From)) UndoFormColumn(action);
    else if (Pile::IsFoundation(action.From)) UndoFromCollectList(action);
}

void GamePlay::UndoCardsFromOpenToWash() {
    if (!OpenCardsList.empty()) return;
    // The stock's top was the waste's bottom: taking the stock from the top down rebuilds
    // the waste in its former order.
    for (auto it = WashedCardsList.rbegin(); it != WashedCardsList.rend(); ++it) {
        CardElement* card = *it;
        SettleCard(*card);
        card->FromBackToOpen();
        card->CardColumn = Pile::Waste;
        card->SetCardParent(*OpenCardsTransform);
        OpenCardsList.push_back(card);
    }
    WashedCardsList.clear();
    RefreshOpenListToResetSite();
    RefreshOpenCardCollider();
}

void GamePlay::UndoFromWashList(const UserAction& action) {
    // The waste's top first, which restores the stock's former order.
    for (int i = 0; i < action.MoveCount && !OpenCardsList.empty(); ++i) {
        CardElement* card = OpenCardsList.back();
        SettleCard(*card);
        card->CardColumn = Pile::Stock;
        card->FromOpenToBack(initCardPos, true);
        card->TargetPosition = initCardPos;
        WashedCardsList.push_back(card);
        OpenCardsList.pop_back();
    }
    RefreshOpenCardCollider();
    RefreshWashCardCollider();
    RefreshOpenListToResetSite();
}

void GamePlay::UndoFormColumn(const UserAction& action) {
    const int origin = action.From;
    const int to = action.To;
    if (to < 0 || !Pile::IsColumn(origin)) return;
    GameData& data = Data();
    CardList& home = DealCardTotalList[static_cast<size_t>(origin)];

    // Where the first returning card goes; a card the move had turned up turns down again.
    auto firstPlace = [&] {
        if (home.empty()) return Vec3{dealCardsPosition.x + DealAreaIntervalX * static_cast<float>(origin),
                                      dealCardsPosition.y, dealCardsPosition.z};
        CardElement& top = *home.back();
        Vec3 place = top.TargetPosition;
        if (action.LastCardBack) {
            SettleCard(top);
            // It counts as face down from now on, so no move can find it face up meanwhile.
            top.SetIsBack(true);
            SetBackTapEnabled(top, false);
            top.FromOpenToBack();
            place.y -= DealCardBackIntervalY;
            if (data.ScoreMode != 3) ScoreChange(-5);
        } else {
            place.y -= DealCardIntervalY;
        }
        return place;
    };

    if (Pile::IsColumn(to)) {
        CardList& from = DealCardTotalList[static_cast<size_t>(to)];
        const size_t count = std::min(static_cast<size_t>(action.MoveCount), from.size());
        if (count == 0) return;
        Vec3 place = firstPlace();
        for (size_t i = from.size() - count; i < from.size(); ++i) {
            CardElement& card = *from[i];
            card.CardColumn = origin;
            MoveCard(card, place, 0.15f, 0, true);
            card.SetCardParent(*SelectCardTransform);
            home.push_back(&card);
            place.y -= DealCardIntervalY;
        }
        from.resize(from.size() - count);
    } else if (Pile::IsFoundation(to)) {
        CardList& foundation = *PileList(to);
        if (foundation.empty()) return;
        Vec3 place = firstPlace();
        CardElement& card = *foundation.back();
        card.CardColumn = origin;
        MoveCard(card, place, 0.15f, 0, true);
        card.SetCardParent(*SelectCardTransform);
        home.push_back(&card);
        foundation.pop_back();
        ScoreChange(data.ScoreMode == 3 ? -5 : -10);
        RefreshCollectCardCollider(to);
    }
}

void GamePlay::UndoFromOpenList(const UserAction& action) {
    const int to = action.To;
    GameData& data = Data();
    CardList* from = Pile::IsColumn(to) || Pile::IsFoundation(to) ? PileList(to) : nullptr;
    if (from && !from->empty()) {
        CardElement& card = *from->back();
        SettleCard(card);
        card.CardColumn = Pile::Waste;
        card.SetCardParent(*OpenCardsTransform);
        OpenCardsList.push_back(&card);
        from->pop_back();
        RefreshOpenCardCollider();
        if (Pile::IsColumn(to)) {
            if (data.ScoreMode != 3) ScoreChange(-5);
        } else {
            RefreshCollectCardCollider(to);
            ScoreChange(data.ScoreMode == 3 ? -5 : -10);
        }
    }
    RefreshOpenListToResetSite();
}

void GamePlay::UndoFromCollectList(const UserAction& action) {
    const int home = action.From;
    const int to = action.To;
    if (to < 0 || to > 10) return;
    GameData& data = Data();
    CardList* from = Pile::IsColumn(to) || Pile::IsFoundation(to) ? PileList(to) : nullptr;
    if (from && !from->empty()) {
        CardElement& card = *from->back();
        card.CardColumn = home;
        MoveCard(card, FoundationPosition(home), 0.15f, 0, true);
        card.SetCardParent(*SelectCardTransform);
        PileList(home)->push_back(&card);
        from->pop_back();
        // A hop between foundations scored nothing, so its undo takes nothing back.
        if (Pile::IsColumn(to)) ScoreChange(data.ScoreMode == 3 ? 5 : 10);
        else RefreshCollectCardCollider(to);
    }
    RefreshCollectCardCollider(home);
}

void GamePlay::SetUndoStepStatus() {
    if (UserActionList.empty()) {
        if (BtnUndo->Interactable) {
            BtnUndo->Interactable = false;
            UndoText->Tint = BtnUndo->DisabledColor;
        }
    } else if (!BtnUndo->Interactable) {
        BtnUndo->Interactable = true;
        UndoText->Tint = Color::White();
    }
}

} // namespace corvella
