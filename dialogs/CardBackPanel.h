#pragma once
// The picker of the card back picture, "bg_cardback_" + the index.

#include "dialogs/AppearancePanel.h"

namespace corvella {

class CardBackPanel final : public AppearancePanel {
public:
    int32_t& Setting() const override;
    SettingEnum Kind() const override { return SettingEnum::CardBack; }

protected:
    void RefreshTable() override;
};

} // namespace corvella
