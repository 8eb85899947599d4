// Hints and the lost game: the rules' search lists the useful moves; the hint button shows
// them with ghosts gliding to their targets, and a silent run after the stock is used up
// declares the game lost when it finds nothing.

#include "core/GamePlay.h"

#include "base/Log.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "persist/GameData.h"
#include "table/CardElement.h"

#include <string>

namespace corvella {

// ---- Hint request ------------------------------------------------------------------------

void GamePlay::Hint() {
    GameData& data = Data();
    // Only a game in play with no hint display running; the press starts the clock and a
    // held run goes home.
    if (data.GameStatus != GameStatus::Playing || showHint) return;
    if (!data.CalcTime) data.CalcTime = true;
    CancelSelectedCards(true);

    // The search; its moves are shown one by one, or the game is lost without any.
    haveCanMoveCards = false;
    hintRunCards = 0;
    HintOperate(true);
    StartHintDisplay();
    if (haveCanMoveCards) PlaySound("hint");
    else GameLost();
}

void GamePlay::StartHintDisplay() {
    hintDelay = -1;
    currentHint = -1;
    if (!HintInfoList.empty()) showHint = true;
}

void GamePlay::HintOperate(bool showhint) {
    HintInfoList.clear();
    if (RulesOnRecord().FindHints(showhint ? &HintInfoList : nullptr)) haveCanMoveCards = true;
}

// ---- Lost game ---------------------------------------------------------------------------

void GamePlay::GameLost() {
    if (CheckGameWin()) return;
    SetMask(MaskForCheck, false);
    Log::Info("lost");
    OpenPanel("GameOverPanel");
}

// ---- Showing one hint --------------------------------------------------------------------

void GamePlay::ShowHintRecord(const UserShowHintInfo& hint) {
    // The table may have changed since the search (a tap lands between two hints); a hint
    // whose cards are gone shows nothing.
    Vec3 target;
    if (Pile::IsFoundation(hint.ToColumn)) {
        target = cardCollectionbgground[static_cast<size_t>(hint.ToColumn - Pile::FirstFoundation)]->Position;
        target.z = 0;
    } else if (Pile::IsColumn(hint.ToColumn)) {
        const CardList& column = DealCardTotalList[static_cast<size_t>(hint.ToColumn)];
        if (column.empty()) {
            target = dealcardbgground[static_cast<size_t>(hint.ToColumn)]->Position;
        } else {
            target = column.back()->TargetPosition;
            target.y -= DealCardIntervalY;
        }
    }

    Tweens& tweens = GetEngine().GetTweens();
    if (hint.FromColumn == Pile::Stock && hint.ToColumn == Pile::StockHint) {
        Node& glow = *BtnResetBackEffect->GetNode();
        glow.SetActive(true);
        tweens.Fade(glow, 1, 0.5f);
        tweens.Fade(glow, 0, 0.25f).SetDelay(1.0f);
        return;
    }
    if (hint.FromColumn == Pile::Waste) {
        if (OpenCardsList.empty()) return;
        if (CardElement* ghost =
                MakeGhost(*OpenCardsList.back(), *CheckCardsTransform, OpenCardsList.back()->TargetPosition, true))
            ghost->HintShow(target);
        return;
    }
    if (Pile::IsFoundation(hint.FromColumn)) {
        // Only the smart hint takes a card back down from a foundation.
        const CardList& foundation = *PileList(hint.FromColumn);
        if (foundation.empty()) return;
        if (CardElement* ghost =
                MakeGhost(*foundation.back(), *CheckCardsTransform, foundation.back()->TargetPosition, true))
            ghost->HintShow(target);
        return;
    }
    if (!Pile::IsColumn(hint.FromColumn)) return;
    const CardList& source = DealCardTotalList[static_cast<size_t>(hint.FromColumn)];
    if (source.empty()) return;
    if (hint.IsLastCard) {
        if (CardElement* ghost = MakeGhost(*source.back(), *CheckCardsTransform, source.back()->TargetPosition, true))
            ghost->HintShow(target);
        return;
    }
    // A run: the lowest face-up card leads and carries the others; the smart hint may move
    // only the top part of a run.
    size_t lowest = 0;
    while (lowest < source.size() && source[lowest]->IsBack()) ++lowest;
    if (hintRunCards > 0 && hintRunCards < source.size() - lowest) lowest = source.size() - hintRunCards;
    if (lowest == source.size()) return;
    CardElement* lead = MakeGhost(*source[lowest], *CheckCardsTransform, source[lowest]->TargetPosition, true);
    if (!lead) return;
    for (size_t i = lowest + 1; i < source.size(); ++i) {
        Vec3 offset{0, -DealCardIntervalY * static_cast<float>(i - lowest), 0};
        if (CardElement* follower = MakeGhost(*source[i], *lead->GetNode(), offset, false)) {
            if (follower->HintImageEffect) tweens.Fade(*follower->HintImageEffect->GetNode(), 1, 0.4f);
        }
    }
    lead->HintShow(target);
}

CardElement* GamePlay::MakeGhost(const CardElement& card, Node& parent, Vec3 localPosition, bool first) {
    CardElement* ghost = card.MakeCopy(parent);
    if (!ghost) return nullptr;
    ghost->GetNode()->SetName("Hint" + CardName(card.CardNumber, card.CardSuit));
    // The lead takes the table's card size; the ones that follow it inherit it.
    ghost->HintInit(parent, localPosition, first ? Vec3{cardScale, cardScale, 1} : Vec3{1, 1, 1}, first);
    return ghost;
}

} // namespace corvella
