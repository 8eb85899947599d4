// The winnability watch on the table: it follows every position of the game in play, its
// quiet banner says when the table is proven lost and offers the way back to the last
// winnable position, and the hint button's long press shows the next move of a winning line.

#include "core/GamePlay.h"

#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/PointerInput.h"
#include "engine/Text.h"
#include "persist/GameData.h"
#include "persist/PermanentData.h"

namespace corvella {

// ---- The watch and its banner -----------------------------------------------------------

void GamePlay::FindWatchBanner() {
    // Optional: a table without the banner still watches, and the automation reports it.
    WatchBanner = UiParneTransform ? UiParneTransform->FindDescendant("WatchBanner") : nullptr;
    BtnUndoToWinnable = WatchBanner ? WatchBanner->FindDescendant("BtnUndoToWinnable") : nullptr;
    if (WatchBanner) WatchBanner->SetActive(false);
}

// `dealing`: this frame dealt (its last one ends the deal): the watch leaves it whole.
void GamePlay::RunWinnabilityWatch(float dt, bool dealing) {
    const GameStatus status = Data().GameStatus;
    const bool inPlay = status == GameStatus::Start || status == GameStatus::Playing;
    // The record's terms: a draw count changed in the settings holds for the game at once, and
    // the watch searches the game now in force, not the one of the last move.
    watch.Follow(RulesOnRecord(), PermanentData::Instance().WatchWinnable && inPlay, dt);
    watch.Work(dealing);
    if (watch.Verdict() != SolveOutcome::Lose) watchBannerClosed = false;
    RefreshWatchBanner();
}

void GamePlay::RefreshWatchBanner() {
    if (!WatchBanner) return;
    const bool show = watch.Speaks() && !watchBannerClosed && Data().GameStatus == GameStatus::Playing &&
                      PermanentData::Instance().WatchWinnable;
    if (WatchBanner->IsActiveSelf() != show) WatchBanner->SetActive(show);
    const bool wayBack = show && watch.UndosToWinnable().value_or(0) > 0;
    if (BtnUndoToWinnable && BtnUndoToWinnable->IsActiveSelf() != wayBack) BtnUndoToWinnable->SetActive(wayBack);
}

void GamePlay::UndoToLastWinnable() {
    const GameData& data = Data();
    const int count = watch.UndosToWinnable().value_or(0);
    if (data.GameStatus != GameStatus::Playing || count <= 0) return;
    undoCheckTime = 0.2f;
    UndoMoves(count);
    RefreshWatchBanner();
}

// ---- Smart hint -------------------------------------------------------------------------

void GamePlay::SmartHint() {
    GameData& data = Data();
    const std::vector<SolutionStep>& line = watch.WinningLine();
    if (data.GameStatus != GameStatus::Playing || showHint) return;
    if (line.empty() || watch.Verdict() != SolveOutcome::Win) {
        Hint();
        return;
    }
    if (!data.CalcTime) data.CalcTime = true;
    CancelSelectedCards(true);

    // The line's next step as one hint: a draw or a redeal points at the stock, a move at
    // its cards (the top `Count` of a column's run) and their target.
    const SolutionStep& step = line.front();
    HintInfoList.clear();
    hintRunCards = 0;
    if (step.Kind != SolutionStep::StepKind::Move) {
        HintInfoList.emplace_back(Pile::Stock, Pile::StockHint, true);
    } else {
        const bool column = Pile::IsColumn(step.From);
        HintInfoList.emplace_back(step.From, step.To, !column || step.Count == 1);
        if (column) hintRunCards = static_cast<size_t>(step.Count);
    }
    haveCanMoveCards = true;
    StartHintDisplay();
    PlaySound("hint");
}

void GamePlay::OnHintButtonClick() {
    // The release of a long press already showed its hint.
    if (hintLongPressed) {
        hintLongPressed = false;
        return;
    }
    if (PermanentData::Instance().SmartHint) SmartHint();
    else Hint();
}

void GamePlay::RunHintLongPress(float dt) {
    if (!hintButton || !hintButton->IsHeld()) {
        hintHeldFor = 0;
        return;
    }
    // A new press forgets the last one's long press (its release may have missed the button).
    if (hintHeldFor == 0) hintLongPressed = false;
    hintHeldFor += dt;
    if (hintLongPressed || hintHeldFor < LongPressSeconds) return;
    hintLongPressed = true;
    SmartHint();
}

bool GamePlay::HintHeldLong() const { return hintLongPressed && hintButton && hintButton->IsHeld(); }

} // namespace corvella
