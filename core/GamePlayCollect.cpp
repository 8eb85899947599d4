// The end of a game: the collect-all chain, the auto-complete button and its test, and the
// win sequence.

#include "core/GamePlay.h"

#include "engine/Engine.h"
#include "engine/Node.h"
#include "persist/GameData.h"
#include "shell/BasePanel.h"
#include "table/CardElement.h"

#include <array>

namespace corvella {

void GamePlay::OnDoubleClickAction() {
    GameData& data = Data();
    if (!data.CalcTime) data.CalcTime = true;
    CancelSelectedCards(true);
    doubleClickForCollect = true;
}

void GamePlay::CheckCollectCard(int column) {
    // 1. The waste's or the column's top card, face up.
    CardList* pile = column == Pile::Waste || Pile::IsColumn(column) ? PileList(column) : nullptr;
    if (!pile || pile->empty() || pile->back()->IsBack()) return;
    CardElement& card = *pile->back();

    // 2. An Ace takes the first empty foundation; any other card its suit's next place.
    int target = -1;
    for (int f = 0; f < Pile::FoundationCount && target < 0; ++f) {
        const CardList& foundation = CollectCardTotalList[static_cast<size_t>(f)];
        bool fits = card.CardNumber == 1 ? foundation.empty()
                                         : !foundation.empty() && foundation.back()->CardSuit == card.CardSuit &&
                                               foundation.back()->CardNumber == card.CardNumber - 1;
        if (fits) target = f + Pile::FirstFoundation;
    }
    if (target < 0) {
        SetUndoStepStatus();
        return;
    }

    // 3. The card flies over everything to its foundation.
    card.CardColumn = target;
    MoveCard(card, FoundationPosition(target), 0.15f, 0, true);
    card.SetCardParent(*SelectCardTransform);
    PileList(target)->push_back(&card);
    pile->pop_back();

    // 4.
    UserAction record = MoveRecord(column, target, 1);
    record.LastCardBack = OriginTopIsFaceDown(column);
    UserActionList.push_back(record);
    StepAdd();
    ScoreChange(Data().ScoreMode == 3 ? 5 : 10);
    PlayCardCollectSound();
    RefreshCollectCardCollider(target);

    // 5.-6.
    if (column == Pile::Waste) RefreshOpenCardCollider();
    else FlipLastCard();
    SetUndoStepStatus();
}

void GamePlay::CheckAutoCollect() {
    if (!WashedCardsList.empty()) return;

    // 1. The simulated foundations: top rank and suit, or -1.
    CardForCheckAutoCollect.assign(4, {});
    for (size_t f = 0; f < 4; ++f) {
        const CardList& foundation = CollectCardTotalList[f];
        CardForCheckAutoCollect[f] = foundation.empty() ? CardRecord{-1, CardSuit::Heart}
                                                        : CardRecord{foundation.back()->CardNumber, foundation.back()->CardSuit};
    }
    auto collect = [&](const CardElement& card) {
        for (CardRecord& top : CardForCheckAutoCollect) {
            bool fits = top.Number == -1 ? card.CardNumber == 1
                                         : top.CardSuit == card.CardSuit && top.Number == card.CardNumber - 1;
            if (fits) {
                top = {card.CardNumber, card.CardSuit};
                return true;
            }
        }
        return false;
    };

    // 2. Face-down cards count as face up: the real collection turns each one before it.
    int waste = static_cast<int>(OpenCardsList.size()) - 1;
    std::array<int, 7> tops{};
    for (size_t i = 0; i < 7; ++i) tops[i] = static_cast<int>(DealCardTotalList[i].size()) - 1;

    // 3. Passes until one moves nothing: at most one waste card and one card per column each.
    bool movedAny = true;
    while (movedAny) {
        movedAny = false;
        if (waste >= 0 && collect(*OpenCardsList[static_cast<size_t>(waste)])) {
            --waste;
            movedAny = true;
        }
        for (size_t i = 0; i < 7; ++i) {
            if (tops[i] < 0) continue;
            if (collect(*DealCardTotalList[i][static_cast<size_t>(tops[i])])) {
                --tops[i];
                movedAny = true;
            }
        }
    }

    // 4.
    bool complete = true;
    for (const CardRecord& top : CardForCheckAutoCollect) complete = complete && top.Number == 13;
    AutoCompleteAction(complete);
}

void GamePlay::AutoCompleteAction(bool complete) {
    float y = BtnAutoComplete->Position.y;
    if (complete && y <= -100) GetEngine().GetTweens().MoveY(*BtnAutoComplete, 210, 0.5f);
    else if (!complete && y > 100) GetEngine().GetTweens().MoveY(*BtnAutoComplete, -210, 0.5f);
}

bool GamePlay::CheckGameWin() {
    for (const CardList& foundation : CollectCardTotalList) {
        if (foundation.size() < 13) return false;
    }
    GameData& data = Data();
    // The win sequence runs once: later tests of the same full table only confirm it.
    if (data.GameStatus != GameStatus::Playing) return true;

    data.GameStatus = GameStatus::Win;
    AutoCompleteAction(false);
    SetMask(MaskForWin, true);
    WinText->SetActive(true);
    PlaySound("win");
    showwinTextCount = 5;
    WaitForWin(1.5f);
    ShowWinTextAnimation();
    return true;
}

void GamePlay::WaitForWin(float time) {
    GetEngine().StartRoutine(GetNode(), [this] {
        SetMask(MaskForWin, false);
        GameData& data = Data();
        data.GameStatus = GameStatus::Clear;
        OpenPanel(data.DailyGame ? "DailyChallengeWinPanel" : "WinPanel");
        return Wait::Done();
    }, Wait::GameSeconds(time));
}

void GamePlay::ShowWinTextAnimation() {
    GetEngine().StartRoutine(GetNode(), [this] {
        if (showwinTextCount < 0) {
            WinText->SetActive(false);
            return Wait::Done();
        }
        --showwinTextCount;
        WinText->SetActive(!WinText->IsActiveSelf());
        ShowWinTextAnimation();
        return Wait::Done();
    }, Wait::GameSeconds(0.2));
}

} // namespace corvella
