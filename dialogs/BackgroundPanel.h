#pragma once
// The picker of the table background: a plain felt in one of four tints or one of the photo backgrounds.

#include "dialogs/AppearancePanel.h"

namespace corvella {

// The template's buttons by the index they are bound to; a choice's index is the stored
// background index. The felts come first, one per table tint, then the photos ("bg_" + the
// index).
enum class BackgroundPanelButton : int {
    Close = static_cast<int>(AppearancePanelButton::Close),
    GreenFelt = 0,
    BlueFelt = 1,
    YellowFelt = 2,
    CyanFelt = 3,
    Velvet = 4,
    Wood = 5,
};

class BackgroundPanel final : public AppearancePanel {
public:
    int32_t& Setting() const override;
    SettingEnum Kind() const override { return SettingEnum::Background; }

protected:
    void RefreshTable() override;
};

} // namespace corvella
