#include "dialogs/BackgroundPanel.h"

#include "core/GamePlay.h"
#include "persist/PermanentData.h"
#include "table/TableConfig.h"

#include <cstddef>

namespace corvella {

// The table draws an index below the tint list as a felt and any other as a photo.
static_assert(static_cast<size_t>(BackgroundPanelButton::Velvet) == Config::BackgroundColorList.size(),
              "one felt per table tint, then the photos");

int32_t& BackgroundPanel::Setting() const { return PermanentData::Instance().BackGroundIndex; }

void BackgroundPanel::RefreshTable() {
    if (GamePlay* table = GamePlay::Instance()) table->RefreshBackGround();
}

} // namespace corvella
