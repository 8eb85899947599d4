#pragma once
// The picker of the table background: a plain felt in one of four tints or one of the photo backgrounds.

#include "dialogs/AppearancePanel.h"

namespace corvella {

class BackgroundPanel final : public AppearancePanel {
public:
    int32_t& Setting() const override;
    SettingEnum Kind() const override { return SettingEnum::Background; }

protected:
    void RefreshTable() override;
};

} // namespace corvella
