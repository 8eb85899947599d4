#pragma once
// The picker of the card face style (the face sets of Config::CardFaceList). Its choices are
// tiles showing two cards of each style, marked like every picker's choices.

#include "dialogs/AppearancePanel.h"

namespace corvella {

// The template's buttons by the index they are bound to; a choice's index is the stored face
// style, in the order of Config::CardFaceList.
enum class CardFacePanelButton : int {
    Close = static_cast<int>(AppearancePanelButton::Close),
    BigCard = 0,
    Standard = 1,
    FourColour = 2,
};

class CardFacePanel final : public AppearancePanel {
public:
    int32_t& Setting() const override;
    SettingEnum Kind() const override { return SettingEnum::CardFace; }

protected:
    void RefreshTable() override;
    bool RegistersFirst() const override { return true; }
};

} // namespace corvella
