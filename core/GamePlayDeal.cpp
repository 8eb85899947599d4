// Putting a game on the table: clearing the last one, building the stock by the rules'
// shuffle or from the deal record, and dealing the seven columns as the rules deal them.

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

#include <array>
#include <string>
#include <vector>

namespace corvella {

namespace {

constexpr float DealCardSeconds = 0.03f; // each card's glide, and the stagger between cards

// The card's place in the new deck, from 0: one number per card.
size_t FaceIndex(const CardRecord& face) {
    return static_cast<size_t>(static_cast<int32_t>(face.CardSuit) * 13 + face.Number - 1);
}

} // namespace

void GamePlay::StartGame() {
    GameData& data = Data();

    // The bottom bar stops pulsing, undo is off and the hint line is empty.
    SetNewGameButtonEffect(false);
    BtnUndo->Interactable = false;
    UndoText->Tint = BtnUndo->DisabledColor;
    HintText->Value.clear();
    // Whatever the last table was still showing or collecting belongs to that table.
    CancelHintDisplay();
    doubleClickForCollect = false;

    // The last game goes, from the view and from the rules.
    ClearCardList();
    rules.Clear();

    if (data.Continue) {
        // Resume the saved game; its status stays the stored one.
        data.CalcTime = false;
        GetGameData();
        data.Continue = false;
    } else {
        // A new deal: replay the record, or shuffle a new deck (which rewrites it).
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

    // The reset button, or the marker when no pass through the stock is left.
    ShowVegasMarker(data.FlipCard == 1);

    // No deal will run without a full stock.
    if (rules.Piles().Stock.size() != 52 && MaskForDeal->IsActiveSelf()) SetMask(MaskForDeal, false);

    // The auto-complete button out of view, or the end tests for a used-up stock.
    if (!rules.Piles().Stock.empty()) {
        GetEngine().GetTweens().Kill(*BtnAutoComplete);
        BtnAutoComplete->Position = {245, -210, 0};
    } else if (!CheckGameWin()) {
        CheckAutoCollect();
    }

    // Nothing is held, and the counters show the record's.
    DealCardsMoveInAllowState.assign(11, false);
    StepText->Value = std::to_string(data.GameStep);
    ScoreText->Value = std::to_string(data.GameScore);
    TimeText->Value = GameHelper::CaculateTime(static_cast<float>(data.PlayTotalTime), true);
    CheckViewFollowsRules();
}

void GamePlay::ClearGame() {
    ClearCardList();
    StepText->Value = "0";
    ScoreText->Value = "0";
    TimeText->Value = GameHelper::CaculateTime(0, true);
    rules.Clear();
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
    for (size_t i = 0; i < 52; ++i) {
        const CardRecord face = TableRules::NewDeckCard(i);
        CardElement* card = CreateCard(*WashCardsTransform, static_cast<int32_t>(face.CardSuit), face.Number);
        if (!card) continue;
        card->SetTargetPosition(initCardPos);
        InitCardsList.push_back(card);
    }
}

void GamePlay::ShuffleCards() {
    GameData& data = Data();
    Random* rng = GetEngine().Platform().Rng;
    if (!rng) Log::Warning("no random source: the deck is dealt in its new order");
    // The rules shuffle the new deck's faces into the deal record; the cards follow into the
    // stock in that order, the first drawn at its bottom.
    std::vector<CardRecord>& deck = data.CardRecordList;
    deck.clear();
    std::array<CardElement*, 52> byFace{};
    for (CardElement* card : InitCardsList) {
        deck.push_back({card->CardNumber, card->CardSuit});
        byFace[FaceIndex(deck.back())] = card;
    }
    TableRules::Shuffle(deck, rng);
    for (const CardRecord& entry : data.CardRecordList) {
        CardElement* card = byFace[FaceIndex(entry)];
        card->CardColumn = Pile::Stock;
        WashedCardsList.push_back(card);
    }
    InitCardsList.clear();
    rules.SetStock(data.CardRecordList);
}

void GamePlay::InitRecordCards() {
    const std::vector<CardRecord>& deck = Data().CardRecordList;
    for (const CardRecord& entry : deck) {
        CardElement* card = CreateCard(*WashCardsTransform, static_cast<int32_t>(entry.CardSuit), entry.Number);
        if (!card) continue;
        card->SetTargetPosition(initCardPos);
        card->CardColumn = Pile::Stock;
        WashedCardsList.push_back(card);
    }
    rules.SetStock(deck);
}

void GamePlay::DealCards() {
    // The rules deal a full stock once; the cards then fly after them.
    if (!rules.DealColumns()) return;
    const TablePiles& piles = rules.Piles();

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
            const bool faceUp = piles.Columns[static_cast<size_t>(column)][static_cast<size_t>(sweep)].FaceUp;
            card->DealCard(target, DealCardSeconds, delay, faceUp);
            card->TargetPosition = target;
            DealCardTotalList[static_cast<size_t>(column)].push_back(card);
            WashedCardsList.pop_back();
            delay += DealCardSeconds;
        }
    }
    dealCardTime = delay;
    RefreshWashCardCollider();
    CheckViewFollowsRules();
}

void GamePlay::BeginDeal() {
    InitCardsList.clear();
    watch.Forget();
    Data().GameStatus = GameStatus::Start;
}

void GamePlay::EndDeal() {
    dealCardTime = 0;
    Data().GameStatus = GameStatus::Playing;
    DealCardDelayRotate();
    SetMask(MaskForDeal, false);
}

bool GamePlay::FinishDealNow() {
    if (rules.Piles().Stock.size() == 52) BeginDeal();
    if (Data().GameStatus != GameStatus::Start) return false;
    DealCards();
    // The flights end where they are headed, so the deal is over.
    for (CardList& column : DealCardTotalList)
        for (CardElement* card : column) SettleCard(*card);
    EndDeal();
    return true;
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
