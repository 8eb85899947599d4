// The saved game: the table and the undo list into the current-game record, and the table,
// its rules' piles and their history rebuilt from it.

#include "core/GamePlay.h"

#include "core/GameHelper.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "persist/GameData.h"
#include "table/CardElement.h"

#include <string>

namespace corvella {

void GamePlay::SaveGameData() {
    GameData& data = Data();
    // A held run goes home, so all 52 cards are in piles.
    CancelSelectedCards(true);
    // A game still being dealt (a deck just laid out, or cards still flying to the columns) is
    // dealt to the end now and saved as the game in progress it is; saved mid-deal, the next
    // start would find nothing to resume.
    if (FinishDealNow()) data.Continue = true;

    // The 13 lists: stock, waste, columns 0..6, foundations 0..3. Cards in flight are saved
    // where they are headed.
    data.PokerCardOptionsLists.assign(13, {});
    auto save = [&](size_t list, const CardList& cards, int column, int faceDown) {
        for (CardElement* card : cards) {
            SettleCard(*card);
            CardOption option;
            option.CardSuit = card->CardSuit;
            option.Column = column;
            option.IsBack = faceDown < 0 ? card->IsBack() : faceDown == 1;
            option.Number = card->CardNumber;
            option.Position = card->CurrentPosition();
            data.PokerCardOptionsLists[list].push_back(option);
        }
    };
    save(0, WashedCardsList, Pile::Stock, 1);
    save(1, OpenCardsList, Pile::Waste, 0);
    for (size_t k = 0; k < 7; ++k) save(2 + k, DealCardTotalList[k], static_cast<int>(k), -1);
    for (size_t f = 0; f < 4; ++f) save(9 + f, CollectCardTotalList[f], static_cast<int>(f) + Pile::FirstFoundation, 0);

    // The undo list, and the record stored with the clock stopped.
    data.StepActionList = UserActionList;
    data.CalcTime = false;
    // A win whose dialog has not opened yet is not counted yet (the dialog records it). It is
    // stored as the whole table still in play: the next start finds it won and runs the win
    // again, so it is counted there. This run's own win goes on as it was.
    const bool winNotCounted = data.GameStatus == GameStatus::Win;
    if (winNotCounted) {
        data.GameStatus = GameStatus::Playing;
        data.Continue = true;
    }
    data.SaveData();
    if (winNotCounted) {
        data.GameStatus = GameStatus::Win;
        data.Continue = false;
    }
}

void GamePlay::GetGameData() {
    GameData& data = Data();
    ClearCardList();
    watch.Forget();

    // Every saved card into its pile, at its saved place, in the view and in the rules.
    TablePiles saved;
    for (size_t i = 0; i < data.PokerCardOptionsLists.size() && i < 13; ++i) {
        const int pile = static_cast<int>(i) - 2; // -2 stock, -1 waste, 0..6 columns, 7..10 foundations
        Node* layer = LayerForPile(pile);
        CardList* list = PileList(pile);
        TablePiles::Cards* ruled = saved.List(pile);
        if (!layer || !list || !ruled) continue;
        for (const CardOption& option : data.PokerCardOptionsLists[i]) {
            CardElement* card = CreateCard(*layer, static_cast<int32_t>(option.CardSuit), option.Number);
            if (!card) continue;
            card->SetTargetPosition(option.Position);
            card->SetIsBack(option.IsBack);
            // The list names the pile; a card's own pile number cannot disagree with it.
            card->CardColumn = pile;
            if (Pile::IsColumn(pile) && option.IsBack) SetBackTapEnabled(*card, false);
            list->push_back(card);
            ruled->push_back({card->CardNumber, card->CardSuit, !option.IsBack});
        }
        if (pile == Pile::Stock) RefreshWashCardCollider();
        if (pile == Pile::Waste) RefreshOpenCardCollider();
        if (Pile::IsFoundation(pile)) RefreshCollectCardCollider(pile);
    }

    rules.Load(std::move(saved), data.StepActionList);

    // The counters and the undo button.
    StepText->Value = std::to_string(data.GameStep);
    ScoreText->Value = std::to_string(data.GameScore);
    TimeText->Value = GameHelper::CaculateTime(static_cast<float>(data.PlayTotalTime), true);
    SetUndoStepStatus();
    CheckViewFollowsRules();
}

} // namespace corvella
