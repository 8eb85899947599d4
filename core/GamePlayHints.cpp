// Hints and the lost game: one search lists the useful moves; the hint button shows them
// with ghosts gliding to their targets, and a silent run after the stock is used up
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

namespace {

bool FitsFoundation(const std::vector<CardElement*>& foundation, const CardElement& card) {
    return foundation.empty() ? card.CardNumber == 1
                              : foundation.back()->CardSuit == card.CardSuit &&
                                    foundation.back()->CardNumber == card.CardNumber - 1;
}

bool FitsColumn(const std::vector<CardElement*>& column, const CardElement& card) {
    return column.empty() ? card.CardNumber == 13
                          : column.back()->CardNumber == card.CardNumber + 1 && column.back()->CardColor != card.CardColor;
}

} // namespace

// ---- Hint request ------------------------------------------------------------------------

void GamePlay::Hint() {
    GameData& data = Data();
    // 1.-2.
    if (data.GameStatus != GameStatus::Playing || showHint) return;
    if (!data.CalcTime) data.CalcTime = true;
    CancelSelectedCards(true);

    // 3.-5.
    haveCanMoveCards = false;
    HintOperate(true);
    hintDelay = -1;
    currentHint = -1;
    if (!HintInfoList.empty()) showHint = true;
    if (haveCanMoveCards) PlaySound("hint");
    else GameLost();
}

// ---- The search --------------------------------------------------------------------------

void GamePlay::HintOperate(bool showhint) {
    HintInfoList.clear();
    CheckGamePoolToCollect(showhint);
    CheckGamePoolColumn(showhint);
    CheckOpenCardsToCollect(showhint);
    CheckOpenCardsToGamePool(showhint);
    CheckOpenCardsToFlip(showhint);
}

void GamePlay::AddHint(bool showhint, int from, int to, bool last) {
    haveCanMoveCards = true;
    if (showhint) HintInfoList.emplace_back(from, to, last);
}

void GamePlay::CheckGamePoolToCollect(bool showhint) {
    for (int column = 0; column < Pile::ColumnCount; ++column) {
        const CardList& cards = DealCardTotalList[static_cast<size_t>(column)];
        if (cards.empty() || cards.back()->IsBack()) continue;
        for (int f = 0; f < Pile::FoundationCount; ++f) {
            if (FitsFoundation(CollectCardTotalList[static_cast<size_t>(f)], *cards.back())) {
                AddHint(showhint, column, f + Pile::FirstFoundation, true);
                break;
            }
        }
    }
}

void GamePlay::CheckGamePoolColumn(bool showhint) {
    for (int k = 0; k < Pile::ColumnCount; ++k) {
        const CardList& target = DealCardTotalList[static_cast<size_t>(k)];
        for (int j = 0; j < Pile::ColumnCount; ++j) {
            const CardList& source = DealCardTotalList[static_cast<size_t>(j)];
            if (j == k || source.empty()) continue;
            if (!target.empty()) {
                // Only a run that turns a face-down card up or empties its column is useful.
                const CardElement& f = *target.back();
                if (!CheckCardColor(f, *source.back())) continue;
                for (size_t g = 0; g < source.size(); ++g) {
                    const CardElement& card = *source[g];
                    if (card.IsBack() || card.CardNumber != f.CardNumber - 1 || card.CardColor == f.CardColor) continue;
                    if (g == 0 || source[g - 1]->IsBack()) AddHint(showhint, j, k, false);
                    break;
                }
            } else {
                // A King that already lies at the bottom gains nothing from an empty column.
                for (size_t g = 1; g < source.size(); ++g) {
                    if (!source[g]->IsBack() && source[g]->CardNumber == 13) AddHint(showhint, j, k, false);
                }
            }
        }
    }
}

void GamePlay::CheckOpenCardsToCollect(bool showhint) {
    if (OpenCardsList.empty()) return;
    const CardElement& waste = *OpenCardsList.back();
    for (int f = 0; f < Pile::FoundationCount; ++f) {
        const CardList& foundation = CollectCardTotalList[static_cast<size_t>(f)];
        if (foundation.empty()) {
            if (waste.CardNumber == 1) {
                AddHint(showhint, Pile::Waste, f + Pile::FirstFoundation, true);
                return;
            }
        } else if (FitsFoundation(foundation, waste)) {
            AddHint(showhint, Pile::Waste, f + Pile::FirstFoundation, true);
        }
    }
}

void GamePlay::CheckOpenCardsToGamePool(bool showhint) {
    if (OpenCardsList.empty()) return;
    const CardElement& waste = *OpenCardsList.back();
    for (int k = 0; k < Pile::ColumnCount; ++k) {
        const CardList& column = DealCardTotalList[static_cast<size_t>(k)];
        if (column.empty()) {
            if (waste.CardNumber == 13) {
                AddHint(showhint, Pile::Waste, k, true);
                return;
            }
        } else if (FitsColumn(column, waste)) {
            AddHint(showhint, Pile::Waste, k, true);
        }
    }
}

void GamePlay::CheckOpenCardsToFlip(bool showhint) {
    if (haveCanMoveCards) return;
    const GameData& data = Data();
    const bool drawThree = data.Draw3Card == 3;
    const bool redealLeft = data.FlipCard != 1;
    const size_t wasteSize = OpenCardsList.size();
    const size_t stockSize = WashedCardsList.size();

    // The cards that would show on top of the waste after each draw.
    auto playable = [&](const CardElement* card) { return card && CheckCardCanMoveToPoolAndCollect(*card); };
    bool found = false;

    // 1. The next pass, from the waste (only while a redeal is allowed).
    if (redealLeft && wasteSize > 0) {
        if (!drawThree) {
            for (size_t i = 0; i < wasteSize && !found; ++i) found = playable(OpenCardsList[i]);
        } else {
            for (size_t i = 2; i < wasteSize && !found; i += 3) found = playable(OpenCardsList[i]);
            if (!found && wasteSize % 3 != 0) found = playable(OpenCardsList.back());
        }
    }
    // 2. The rest of this pass, from the stock.
    if (!found && stockSize > 0) {
        if (!drawThree) {
            for (size_t i = 0; i < stockSize && !found; ++i) found = playable(WashedCardsList[i]);
        } else {
            for (size_t i = stockSize; i >= 3 && !found; i -= 3) found = playable(WashedCardsList[i - 3]);
            if (!found && stockSize % 3 != 0) found = playable(WashedCardsList.front());
        }
    }
    // 3. Draw three only: the pass after the next redeal, waste bottom-up then stock top-down.
    if (!found && drawThree && redealLeft && wasteSize > 0 && stockSize > 0) {
        const size_t total = wasteSize + stockSize;
        auto at = [&](size_t index) {
            return index < wasteSize ? OpenCardsList[index] : WashedCardsList[stockSize - 1 - (index - wasteSize)];
        };
        for (size_t i = 2; i < total && !found; i += 3) found = playable(at(i));
        if (!found && total % 3 != 0) found = playable(at(total - 1));
    }
    if (found) AddHint(showhint, Pile::Stock, Pile::StockHint, false);
}

bool GamePlay::CheckCardCanMoveToPoolAndCollect(const CardElement& card) const {
    for (const CardList& column : DealCardTotalList) {
        if (FitsColumn(column, card)) return true;
    }
    for (const CardList& foundation : CollectCardTotalList) {
        if (FitsFoundation(foundation, card)) return true;
    }
    return false;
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
        if (CardElement* ghost = MakeGhost(*OpenCardsList.back(), *CheckCardsTransform, OpenCardsList.back()->TargetPosition, true))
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
    // A run: the lowest face-up card leads and carries the others.
    size_t lowest = 0;
    while (lowest < source.size() && source[lowest]->IsBack()) ++lowest;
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
    ghost->HintInit(parent, localPosition, {1, 1, 1}, first);
    return ghost;
}

} // namespace corvella
