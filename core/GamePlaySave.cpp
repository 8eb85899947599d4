// The saved game: the table and the undo list into the current-game record, and the table
// rebuilt from it.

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
    // 1. A held run goes home, so all 52 cards are in piles.
    CancelSelectedCards(true);

    // 2.-3. The 13 lists: stock, waste, columns 0..6, foundations 0..3. Cards in flight are
    //       saved where they are headed.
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

    // 4.-6.
    data.StepActionList = UserActionList;
    data.CalcTime = false;
    data.SaveData();
}

void GamePlay::GetGameData() {
    GameData& data = Data();
    // 1.
    ClearCardList();

    // 2. Every saved card into its pile, at its saved place.
    for (size_t i = 0; i < data.PokerCardOptionsLists.size() && i < 13; ++i) {
        const int pile = static_cast<int>(i) - 2; // -2 stock, -1 waste, 0..6 columns, 7..10 foundations
        Node* layer = LayerForPile(pile);
        CardList* list = PileList(pile);
        if (!layer || !list) continue;
        for (const CardOption& option : data.PokerCardOptionsLists[i]) {
            CardElement* card = CreateCard(*layer, static_cast<int32_t>(option.CardSuit), option.Number);
            if (!card) continue;
            card->SetTargetPosition(option.Position);
            card->SetIsBack(option.IsBack);
            // The list names the pile; a card's own pile number cannot disagree with it.
            card->CardColumn = pile;
            if (Pile::IsColumn(pile) && option.IsBack) SetBackTapEnabled(*card, false);
            list->push_back(card);
        }
        if (pile == Pile::Stock) RefreshWashCardCollider();
        if (pile == Pile::Waste) RefreshOpenCardCollider();
        if (Pile::IsFoundation(pile)) RefreshCollectCardCollider(pile);
    }

    // 3.-6. Counters and the undo list.
    StepText->Value = std::to_string(data.GameStep);
    UserActionList = data.StepActionList;
    ScoreText->Value = std::to_string(data.GameScore);
    TimeText->Value = GameHelper::CaculateTime(static_cast<float>(data.PlayTotalTime), true);
    SetUndoStepStatus();
}

} // namespace corvella
