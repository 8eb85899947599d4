#pragma once
// The picker of the card face style (0 or 1, the two face sets). Its choices are buttons:
// the chosen one is tinted Config::SettingSelectColor, the others white.

#include "dialogs/AppearancePanel.h"

namespace corvella {

// The template's buttons by the index they are bound to; a choice's index is the stored face
// style, in the order of Config::CardFaceList.
enum class CardFacePanelButton : int {
    Close = static_cast<int>(AppearancePanelButton::Close),
    BigCard = 0,
    Standard = 1,
};

class CardFacePanel final : public AppearancePanel {
public:
    int32_t& Setting() const override;
    SettingEnum Kind() const override { return SettingEnum::CardFace; }

protected:
    void MarkChoice(int index) override;
    void RefreshTable() override;
    bool RegistersFirst() const override { return true; }
};

} // namespace corvella
