#pragma once
// The picker of the card back picture, "bg_cardback_" + the index.

#include "dialogs/AppearancePanel.h"

namespace corvella {

// The template's buttons by the index they are bound to; a choice's index is the stored card
// back, the picture "bg_cardback_" + the index.
enum class CardBackPanelButton : int {
    Close = static_cast<int>(AppearancePanelButton::Close),
    Navy = 0,
    Crimson = 1,
    Forest = 2,
    Plum = 3,
};

class CardBackPanel final : public AppearancePanel {
public:
    int32_t& Setting() const override;
    SettingEnum Kind() const override { return SettingEnum::CardBack; }

protected:
    void RefreshTable() override;
};

} // namespace corvella
