// Undo: one record per press, newest first, back to the start of the game. The rules
// reverse each kind of record with its cards, face states, score and Vegas pass; the view
// follows with the cards' flights.

#include "core/GamePlay.h"

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "persist/GameData.h"
#include "table/CardElement.h"

namespace corvella {

void GamePlay::OnUndoRelease() {
    GameData& data = Data();
    // Only a game in play, at most one undo every 0.2 s; the press starts the clock.
    if (data.GameStatus != GameStatus::Playing) return;
    if (!data.CalcTime) data.CalcTime = true;
    if (UserActionList.empty() || undoCheckTime > 0) return;

    undoCheckTime = 0.2f;
    UndoMoves(1);
}

void GamePlay::UndoMoves(int count) {
    // A held run goes home and the hint line clears first.
    CancelSelectedCards(true);
    if (!HintText->Value.empty()) HintText->Value.clear();

    for (int i = 0; i < count && !UserActionList.empty(); ++i) {
        // The rules take the newest record back; a redeal undone in Vegas gives its pass back.
        const UndoResult undone = RulesOnRecord().Undo();
        KeepTally();
        Undo(undone);
        if (undone.PassReturned) ShowVegasMarker(false);
        CheckViewFollowsRules();

        // An undo counts as a move.
        StepAdd();
    }
    PlaySound("undo");
    SetUndoStepStatus();
    if (rules.Piles().Stock.empty()) CheckAutoCollect();
    else AutoCompleteAction(false);
}

void GamePlay::Undo(const UndoResult& undone) {
    const UserAction& action = undone.Record;
    if (action.IsResetWashCard) {
        UndoCardsFromOpenToWash(undone.Moved);
        return;
    }
    if (action.MoveCount <= 0 || action.From == action.To) return;
    if (action.From == Pile::Waste) UndoFromOpenList(undone);
    else if (action.From == Pile::Stock) UndoFromWashList(undone.Moved);
    else if (Pile::IsColumn(action.From)) UndoFormColumn(undone);
    else if (Pile::IsFoundation(action.From)) UndoFromCollectList(undone);
}

void GamePlay::UndoCardsFromOpenToWash(int moved) {
    if (moved == 0) return;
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

void GamePlay::UndoFromWashList(int moved) {
    // The waste's top first, which restores the stock's former order.
    for (int i = 0; i < moved; ++i) {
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

void GamePlay::UndoFormColumn(const UndoResult& undone) {
    if (undone.Moved == 0) return;
    const int origin = undone.Record.From;
    const int to = undone.Record.To;
    CardList& home = DealCardTotalList[static_cast<size_t>(origin)];

    // Where the first returning card goes; a card the move had turned up turns down again.
    auto firstPlace = [&] {
        if (home.empty())
            return Vec3{dealCardsPosition.x + DealAreaIntervalX * static_cast<float>(origin), dealCardsPosition.y,
                        dealCardsPosition.z};
        CardElement& top = *home.back();
        Vec3 place = top.TargetPosition;
        if (undone.TurnedDown) {
            SettleCard(top);
            // It counts as face down from now on, so no move can find it face up meanwhile.
            top.SetIsBack(true);
            SetBackTapEnabled(top, false);
            top.FromOpenToBack();
            place.y -= DealCardBackIntervalY;
        } else {
            place.y -= DealCardIntervalY;
        }
        return place;
    };

    if (Pile::IsColumn(to)) {
        CardList& from = DealCardTotalList[static_cast<size_t>(to)];
        const size_t count = static_cast<size_t>(undone.Moved);
        firstPlace(); // turns down the card the move had turned up
        CardList landing = home;
        landing.insert(landing.end(), from.end() - static_cast<std::ptrdiff_t>(count), from.end());
        const std::vector<Vec3> places = FittedPlaces(static_cast<size_t>(origin), landing);
        for (size_t i = from.size() - count; i < from.size(); ++i) {
            CardElement& card = *from[i];
            card.CardColumn = origin;
            MoveCard(card, places[home.size()], 0.15f, 0, true);
            card.SetCardParent(*SelectCardTransform);
            home.push_back(&card);
        }
        from.resize(from.size() - count);
    } else if (Pile::IsFoundation(to)) {
        CardList& foundation = *PileList(to);
        Vec3 place = firstPlace();
        CardElement& card = *foundation.back();
        card.CardColumn = origin;
        MoveCard(card, place, 0.15f, 0, true);
        card.SetCardParent(*SelectCardTransform);
        home.push_back(&card);
        foundation.pop_back();
        RefreshCollectCardCollider(to);
    }
}

void GamePlay::UndoFromOpenList(const UndoResult& undone) {
    const int to = undone.Record.To;
    if (undone.Moved > 0) {
        CardList& from = *PileList(to);
        CardElement& card = *from.back();
        SettleCard(card);
        card.CardColumn = Pile::Waste;
        card.SetCardParent(*OpenCardsTransform);
        OpenCardsList.push_back(&card);
        from.pop_back();
        RefreshOpenCardCollider();
        if (Pile::IsFoundation(to)) RefreshCollectCardCollider(to);
    }
    RefreshOpenListToResetSite();
}

void GamePlay::UndoFromCollectList(const UndoResult& undone) {
    const int home = undone.Record.From;
    const int to = undone.Record.To;
    if (!Pile::IsColumn(to) && !Pile::IsFoundation(to)) return;
    if (undone.Moved > 0) {
        CardList& from = *PileList(to);
        CardElement& card = *from.back();
        card.CardColumn = home;
        MoveCard(card, FoundationPosition(home), 0.15f, 0, true);
        card.SetCardParent(*SelectCardTransform);
        PileList(home)->push_back(&card);
        from.pop_back();
        if (Pile::IsFoundation(to)) RefreshCollectCardCollider(to);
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
