// Putting a game on the table: clearing the last one, building the stock by a shuffle or
// from the deal record, and dealing the seven columns.

#include "core/GamePlay.h"

#include "base/Log.h"
#include "base/Random.h"
#include "core/GameHelper.h"
#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/ResourceLoader.h"
#include "engine/Text.h"
#include "persist/GameData.h"
#include "table/CardElement.h"
#include "table/ScreenRotation.h"

#include <string>

namespace corvella {

namespace {

constexpr float DealCardSeconds = 0.03f; // each card's glide, and the stagger between cards

} // namespace

void GamePlay::StartGame() {
    GameData& data = Data();

    // 1.-2. Bottom bar and hint line.
    SetNewGameButtonEffect(false);
    BtnUndo->Interactable = false;
    UndoText->Tint = BtnUndo->DisabledColor;
    HintText->Value.clear();
    // Whatever the last table was still showing or collecting belongs to that table.
    CancelHintDisplay();
    doubleClickForCollect = false;

    // 3. The last game goes.
    ClearCardList();
    UserActionList.clear();

    if (data.Continue) {
        // 4. Resume the saved game; its status stays the stored one.
        data.CalcTime = false;
        GetGameData();
        data.Continue = false;
    } else {
        // 5. A new deal: replay the record, or shuffle a new deck (which rewrites it).
        SetMask(MaskForDeal, true);
        data.CalcTime = false;
        if ((data.Restart || data.WinDeal || data.DailyGame) && data.CardRecordList.size() == 52) {
            InitRecordCards();
        } else {
            InitCardElement();
            ShuffleCards();
        }
        PlaySound("shuffle");
        data.Restart = false;
    }

    // 6. The reset button, or the marker when no pass through the stock is left.
    ShowVegasMarker(data.FlipCard == 1);

    // 7. No deal will run without a full stock.
    if (WashedCardsList.size() != 52 && MaskForDeal->IsActiveSelf()) SetMask(MaskForDeal, false);

    // 8. Auto-complete button out of view, or the end tests for a used-up stock.
    if (!WashedCardsList.empty()) {
        GetEngine().GetTweens().Kill(*BtnAutoComplete);
        BtnAutoComplete->Position = {245, -210, 0};
    } else if (!CheckGameWin()) {
        CheckAutoCollect();
    }

    // 9.-10.
    DealCardsMoveInAllowState.assign(11, false);
    StepText->Value = std::to_string(data.GameStep);
    ScoreText->Value = std::to_string(data.GameScore);
    TimeText->Value = GameHelper::CaculateTime(static_cast<float>(data.PlayTotalTime), true);
}

void GamePlay::ClearGame() {
    ClearCardList();
    StepText->Value = "0";
    ScoreText->Value = "0";
    TimeText->Value = GameHelper::CaculateTime(0, true);
    UserActionList.clear();
    BtnUndo->Interactable = false;
    UndoText->Tint = BtnUndo->DisabledColor;
    Data().GameStatus = GameStatus::Clear;
}

void GamePlay::ClearCardList() {
    auto destroyAll = [](CardList& list) {
        for (CardElement* card : list) card->GetNode()->Destroy();
        list.clear();
    };
    destroyAll(WashedCardsList);
    destroyAll(OpenCardsList);
    for (CardList& column : DealCardTotalList) destroyAll(column);
    for (CardList& foundation : CollectCardTotalList) destroyAll(foundation);
    destroyAll(SelectedCardsList);
    destroyAll(InitCardsList);
    SelectedCardTransform = nullptr;
}

void GamePlay::InitCardElement() {
    for (int32_t suit = 0; suit < 4; ++suit) {
        for (int32_t number = 1; number <= 13; ++number) {
            CardElement* card = CreateCard(*WashCardsTransform, suit, number);
            if (!card) continue;
            card->SetTargetPosition(initCardPos);
            InitCardsList.push_back(card);
        }
    }
}

void GamePlay::ShuffleCards() {
    GameData& data = Data();
    data.CardRecordList.clear();
    Random* rng = GetEngine().Platform().Rng;
    if (!rng) Log::Warning("no random source: the deck is dealt in its new order");
    // Each draw is uniform over the cards left; the first drawn ends at the stock's bottom.
    while (!InitCardsList.empty()) {
        int count = static_cast<int>(InitCardsList.size());
        int k = rng ? rng->Range(0, count) : 0;
        CardElement* card = InitCardsList[static_cast<size_t>(k)];
        card->CardColumn = Pile::Stock;
        WashedCardsList.push_back(card);
        data.CardRecordList.push_back({card->CardNumber, card->CardSuit});
        InitCardsList.erase(InitCardsList.begin() + k);
    }
}

void GamePlay::InitRecordCards() {
    for (const CardRecord& entry : Data().CardRecordList) {
        CardElement* card = CreateCard(*WashCardsTransform, static_cast<int32_t>(entry.CardSuit), entry.Number);
        if (!card) continue;
        card->SetTargetPosition(initCardPos);
        card->CardColumn = Pile::Stock;
        WashedCardsList.push_back(card);
    }
}

void GamePlay::DealCards() {
    if (WashedCardsList.size() != 52) return;

    // The table keeps its orientation while the cards fly.
    ScreenRotation::ScreenAutoRotateSetting(false);

    float delay = 0;
    for (int sweep = 0; sweep < 7; ++sweep) {
        for (int column = sweep; column < 7; ++column) {
            CardElement* card = WashedCardsList.back();
            card->CardColumn = column;
            SetBackTapEnabled(*card, false); // a face-down column card is no stock card
            card->DragThisCard = false;
            SetDragEnabled(*card, false);
            // First child of the dealing layer: it passes beneath the cards already in flight.
            card->SetCardParent(*DealCardTransform);
            card->GetNode()->SetSiblingIndex(0);
            Vec3 target{dealCardsPosition.x + DealAreaIntervalX * static_cast<float>(column),
                        dealCardsPosition.y - DealCardBackIntervalY * static_cast<float>(sweep), 0};
            card->DealCard(target, DealCardSeconds, delay, column == sweep);
            card->TargetPosition = target;
            DealCardTotalList[static_cast<size_t>(column)].push_back(card);
            WashedCardsList.pop_back();
            delay += DealCardSeconds;
        }
    }
    dealCardTime = delay;
    RefreshWashCardCollider();
}

void GamePlay::DealCardDelayRotate() {
    GetEngine().StartRoutine(GetNode(),
                             Sequence()
                                 .WaitGame(0.5)
                                 .Then([] {
                                     ScreenRotation::InitAutoRotate();
                                     ScreenRotation::ScreenAutoRotateSetting(true);
                                 })
                                 .Build(),
                             Wait::NextFrame());
}

CardElement* GamePlay::CreateCard(Node& layer, int32_t suit, int32_t number) {
    CardElement* card = CardElement::Create(layer);
    if (!card) return nullptr;
    card->GetNode()->Scale = {1, 1, 1};
    card->Init(static_cast<CardSuit>(suit), number);
    card->GetNode()->SetName(CardName(number, static_cast<CardSuit>(suit)));
    BindCallbacks(*card);
    return card;
}

void GamePlay::BindCallbacks(CardElement& card) {
    card.OnCardBackPressedAction = [this](CardElement& pressed) { OnCardBackPressedAction(pressed); };
    card.OnCardSelectedAction = [this](CardElement& pressed) { OnCardSelectedAction(pressed); };
    card.OnCardReleasedAction = [this](CardElement& released) { OnCardReleasedAction(released); };
}

void GamePlay::ShowVegasMarker(bool noPassLeft) {
    BtnResetBackCards->SetActive(!noPassLeft);
    VegasSpriteGo->SetActive(noPassLeft);
}

} // namespace corvella
