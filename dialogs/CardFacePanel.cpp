#include "dialogs/CardFacePanel.h"

#include "core/GamePlay.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "persist/PermanentData.h"
#include "table/TableConfig.h"

#include <cstddef>

namespace corvella {

static_assert(static_cast<size_t>(CardFacePanelButton::Standard) + 1 == Config::CardFaceList.size(),
              "one choice per face style");

int32_t& CardFacePanel::Setting() const { return PermanentData::Instance().CardFaceIndex; }

void CardFacePanel::MarkChoice(int index) {
    AppearancePanel::MarkChoice(index);
    for (size_t i = 0; i < ItemList.size(); ++i) {
        if (Image* image = ItemList[i]->GetComponent<Image>())
            image->Tint = static_cast<int>(i) == index ? Config::SettingSelectColor : Color::White();
    }
}

void CardFacePanel::RefreshTable() {
    if (GamePlay* table = GamePlay::Instance()) table->RefreshCardFace();
}

} // namespace corvella
