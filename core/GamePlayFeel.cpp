// The table's feel: the soft shadow and rise of the held cards, the glow on the piles they
// may go to, the stock's stacked edges and the cards' flight off the foundations after a
// win. None of them touches the piles, the rules or the records.

#include "core/GamePlay.h"

#include "core/StockDepth.h"
#include "core/TableKeys.h"
#include "core/TargetGlow.h"
#include "core/WinCelebration.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "persist/GameData.h"
#include "shell/KeyboardManager.h"
#include "table/CardElement.h"
#include "table/CardLift.h"
#include "table/ElementPress.h"

namespace corvella {

namespace {

// A new empty layer just under `above`, among its siblings.
Node& LayerUnder(Node& above, const std::string& name) {
    Node& layer = *above.Parent()->AddChild(name);
    layer.SetSiblingIndex(above.SiblingIndex());
    return layer;
}

} // namespace

void GamePlay::AttachTableFeel() {
    if (GetNode()->GetComponent<WinCelebration>()) return;

    // The lift is the drag layer's first child, so its shadow lies under every held card.
    Node& lift = *SelectCardTransform->AddChild("Lift");
    lift.SetSiblingIndex(0);
    Node& shadow = *lift.AddChild("Shadow");
    auto* picture = shadow.AddComponent<Image>();
    picture->Sprite = "GamePlay/card_shadow";
    // Sliced: a run's long shadow keeps the single card's soft corners, and one raster
    // serves every length of run (the picture is a card's shadow, 116 units wide).
    picture->SliceBorder = 30;
    picture->SliceSpan = 116;
    picture->Touchable = false;
    shadow.SetActive(false);
    lift.AddComponent<CardLift>()->Shadow = &shadow;

    LayerUnder(*SelectCardTransform, "TargetGlow").AddComponent<TargetGlow>()->Table = this;
    LayerUnder(*WashCardsTransform, "StockDepth").AddComponent<StockDepth>()->Table = this;

    // The keyboard's focus ring goes over every card, the held ones too.
    Node& focus = *SelectCardTransform->Parent()->AddChild("KeyFocus");
    focus.SetSiblingIndex(SelectCardTransform->SiblingIndex() + 1);
    keyboardPlay = focus.AddComponent<TableKeys>();
    keyboardPlay->Table = this;
    // Through the instance, so a key never reaches a table that is gone.
    KeyboardManager::TableKeyHandler = [](const KeyPress& press) {
        if (GamePlay* table = GamePlay::Instance()) table->OnKey(press);
    };

    GetNode()->AddComponent<WinCelebration>();
    // The win's mask takes the tap that skips the celebration.
    auto* skip = MaskForWin->AddComponent<ElementPress>();
    skip->IsAutoScale = false;
    skip->OnPointerDownEvent.AddListener([this] { SkipWinCelebration(); });
}

void GamePlay::CelebrateWin() {
    auto* celebration = GetNode()->GetComponent<WinCelebration>();
    if (!celebration) return;
    // Top cards first, the four piles in turn.
    std::vector<Node*> cards;
    for (size_t depth = 13; depth-- > 0;) {
        for (const CardList& foundation : CollectCardTotalList) {
            if (depth >= foundation.size()) continue;
            CardElement& card = *foundation[depth];
            // A card still gliding onto its pile lands first, so no old animation moves it.
            SettleCard(card);
            cards.push_back(card.GetNode());
        }
    }
    celebration->Begin(std::move(cards), *DealCardTransform);
}

void GamePlay::SkipWinCelebration() {
    auto* celebration = GetNode()->GetComponent<WinCelebration>();
    if (Data().GameStatus != GameStatus::Win || !celebration || !celebration->IsRunning()) return;
    celebration->Finish();
    GetEngine().GetRoutines().Stop(winRoutine);
    WinText->SetActive(false);
    showwinTextCount = -1;
    WaitForWin(0);
}

} // namespace corvella
