#include "dialogs/BackgroundPanel.h"

#include "core/GamePlay.h"
#include "persist/PermanentData.h"

namespace corvella {

int32_t& BackgroundPanel::Setting() const { return PermanentData::Instance().BackGroundIndex; }

void BackgroundPanel::RefreshTable() {
    if (GamePlay* table = GamePlay::Instance()) table->RefreshBackGround();
}

} // namespace corvella
