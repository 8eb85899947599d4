/*
 * Ties the shared picker to the stored face style and redraws a table that exists; the build fails
 * if the last choice is not the last style.
 */
#include "dialogs/CardFacePanel.h"

#include "core/GamePlay.h"
#include "persist/PermanentData.h"
#include "table/TableConfig.h"

#include <cstddef>

namespace corvella {

static_assert(static_cast<size_t>(CardFacePanelButton::FourColour) + 1 == Config::CardFaceList.size(),
              "one choice per face style");

int32_t& CardFacePanel::Setting() const { return PermanentData::Instance().CardFaceIndex; }

void CardFacePanel::RefreshTable() {
    if (GamePlay* table = GamePlay::Instance()) table->RefreshCardFace();
}

} // namespace corvella
