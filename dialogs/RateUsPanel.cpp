#include "dialogs/RateUsPanel.h"

#include "base/Log.h"
#include "core/GameHelper.h"
#include "engine/Node.h"
#include "persist/PermanentData.h"

namespace corvella {

void RateUsPanel::Show() {
    MaskImage = GetNode()->Find("MaskImage");
    PanelTransform = GetNode()->Find("PanelTransform");
    RegisterShown();
}

void RateUsPanel::Hide() { DestroyAndUnregister(); }

void RateUsPanel::OnClick(int index) {
    PlayBtnClick();
    Hide();
    switch (static_cast<RateUsPanelButton>(index)) {
    case RateUsPanelButton::Rate: Rate(); break;
    case RateUsPanelButton::Feedback: GameHelper::SendEmail(); break;
    case RateUsPanelButton::Later: break;
    }
}

void RateUsPanel::Rate() {
    // Stored on its own before the page is asked for: the page may fail to open, or the
    // player may leave the game from it, and the dialog must not come back either way.
    PermanentData& settings = PermanentData::Instance();
    settings.RateUs = true;
    if (!settings.Save()) {
        Log::Warning("rating: the settings record marked as rated was not stored; it is kept for the next save");
    }
    GameHelper::RateUs();
}

bool RateUsPanel::OnBackKeyPressed() {
    OnClick(static_cast<int>(RateUsPanelButton::Later));
    return false;
}

} // namespace corvella
