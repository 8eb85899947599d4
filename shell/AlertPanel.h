#pragma once
// The general alert: one message and one button. Single: asking for it while it is open
// reuses it (the new text goes into the same panel and a second back-key entry is pushed).

#include "engine/RunState.h"
#include "shell/BasePanel.h"

#include <functional>
#include <string>

namespace corvella {

class Text;

enum class AlertPanelDesc : int {
    VegasErrorAlert = 0,  // a winnable deal is asked for while the scoring is Vegas
    DailyNetError = 1,    // a daily challenge needs the server time and it is not there
    DailyDataError = 2,   // a daily challenge's deal failed to load
    WaitForTimeAlert = 3, // the daily challenge button before the time service synchronised
    StoreSetAside = 4,    // the saved data could not be read; it was kept aside and play starts afresh
    StoreNotKept = 5,     // what the player does is not being saved (the store cannot be written)
};

// "VegasErrorAlert", …; the localisation key is "Alert." followed by it.
const char* AlertPanelDescName(AlertPanelDesc desc);
// The English text shown when the language files lack the key.
const char* AlertPanelDescFallback(AlertPanelDesc desc);

// The template's one button by the index it is bound to (the automation's "click" index).
enum class AlertPanelButton : int {
    Close = 0,
};

class AlertPanel final : public BasePanel {
public:
    AlertPanel();
    ~AlertPanel() override;

    // The open alert, created from the template "AlertPanel" under PanelManager's node when
    // there is none; null (logged) without a PanelManager or template.
    static AlertPanel* Instance();
    // The open alert without creating one.
    static AlertPanel* Existing();

    // Asks the time service to check the time again; called when a DailyNetError alert is
    // closed. Set by whoever owns the time service.
    static inline RunHook<struct AlertCheckTimeHook, void()> CheckTime;

    using BasePanel::Show;
    // Puts the text into DescText, then registers the back key and the rotation callback.
    void Show(const std::string& text);
    // The standard message: the "UI" text "Alert." + the value's name.
    void Show(AlertPanelDesc panelDesc);
    void Hide() override;

    using BasePanel::OnClick;
    // The only button (Close, though any index does the same) closes the alert; a
    // DailyNetError alert then retries the time.
    void OnClick(int index) override;
    void OnClick();
    bool OnBackKeyPressed() override;

    Text* DescText();
    bool WaitForTime() const { return waitForTime; }

protected:
    void Start() override {} // shown by its caller

private:
    Text* descText = nullptr;
    bool waitForTime = false;
    bool animated = false;
};

} // namespace corvella
