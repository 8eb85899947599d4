// The end of a game: the collect-all chain, the auto-complete button and its test, and the
// win sequence.

#include "core/GamePlay.h"

#include "engine/Engine.h"
#include "engine/Node.h"
#include "persist/GameData.h"
#include "persist/PermanentData.h"
#include "shell/BasePanel.h"
#include "table/CardElement.h"

namespace corvella {

void GamePlay::OnDoubleClickAction() {
    GameData& data = Data();
    if (!data.CalcTime) data.CalcTime = true;
    CancelSelectedCards(true);
    doubleClickForCollect = true;
}

void GamePlay::CheckCollectCard(int column) {
    // The foundation the rules give the face-up top card of the waste or the column: an Ace
    // the first empty one, any other card its suit's next place.
    const int target = rules.FoundationFor(column);
    if (target < 0) {
        SetUndoStepStatus();
        return;
    }
    RulesOnRecord().Move(column, 1, target);
    KeepTally();

    // The card flies over everything to its foundation.
    CardList& pile = *PileList(column);
    CardElement& card = *pile.back();
    card.CardColumn = target;
    MoveCard(card, FoundationPosition(target), 0.15f, 0, true);
    card.SetCardParent(*SelectCardTransform);
    PileList(target)->push_back(&card);
    pile.pop_back();

    // A move, with its note, and the new top cards take the taps or turn up.
    StepAdd();
    PlayCardCollectSound();
    RefreshCollectCardCollider(target);
    if (column == Pile::Waste) RefreshOpenCardCollider();
    FlipLastCard();
    CheckViewFollowsRules();
    SetUndoStepStatus();
}

void GamePlay::CheckAutoCollect() {
    if (!rules.Piles().Stock.empty()) return;
    AutoCompleteAction(rules.CanCollectAll());
}

void GamePlay::AutoCompleteAction(bool complete) {
    float y = BtnAutoComplete->Position.y;
    if (complete && y <= -100) GetEngine().GetTweens().MoveY(*BtnAutoComplete, 210, 0.5f);
    else if (!complete && y > 100) GetEngine().GetTweens().MoveY(*BtnAutoComplete, -210, 0.5f);
}

bool GamePlay::CheckGameWin() {
    if (!rules.IsWon()) return false;
    GameData& data = Data();
    // The win sequence runs once: later tests of the same full table only confirm it.
    if (data.GameStatus != GameStatus::Playing) return true;

    data.GameStatus = GameStatus::Win;
    AutoCompleteAction(false);
    SetMask(MaskForWin, true);
    PlaySound("win");
    // With reduce motion the dialog comes at once: no blinking text, no flying cards.
    if (PermanentData::Instance().ReduceMotion) {
        WaitForWin(0);
        return true;
    }
    WinText->SetActive(true);
    showwinTextCount = 5;
    WaitForWin(1.5f);
    ShowWinTextAnimation();
    CelebrateWin();
    return true;
}

void GamePlay::WaitForWin(float time) {
    winRoutine = GetEngine().StartRoutine(
        GetNode(),
        [this] {
            SetMask(MaskForWin, false);
            GameData& data = Data();
            data.GameStatus = GameStatus::Clear;
            OpenPanel(data.DailyGame ? "DailyChallengeWinPanel" : "WinPanel");
            return Wait::Done();
        },
        Wait::GameSeconds(time));
}

void GamePlay::ShowWinTextAnimation() {
    GetEngine().StartRoutine(
        GetNode(),
        [this] {
            if (showwinTextCount < 0) {
                WinText->SetActive(false);
                return Wait::Done();
            }
            --showwinTextCount;
            WinText->SetActive(!WinText->IsActiveSelf());
            ShowWinTextAnimation();
            return Wait::Done();
        },
        Wait::GameSeconds(0.2));
}

} // namespace corvella
