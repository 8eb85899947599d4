/*
 * Ties the shared picker to the stored card back index and redraws the backs when a table exists.
 */
#include "dialogs/CardBackPanel.h"

#include "core/GamePlay.h"
#include "persist/PermanentData.h"

namespace corvella {

int32_t& CardBackPanel::Setting() const { return PermanentData::Instance().CardBackIndex; }

void CardBackPanel::RefreshTable() {
    if (GamePlay* table = GamePlay::Instance()) table->RefreshCardBack();
}

} // namespace corvella
