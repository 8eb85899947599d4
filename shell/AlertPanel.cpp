/*
 * Shows one message box at a time, closed by its button or the back key. Instance() reuses the
 * live alert the constructor recorded, or has PanelManager open one; a Show() overload then sets
 * the text and registers the panel. Both ways of closing go through OnClick(), which hides the
 * panel and, after a DailyNetError message, runs CheckTime.
 */
#include "shell/AlertPanel.h"

#include "base/Log.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "shell/LanguageService.h"
#include "shell/PanelManager.h"

namespace corvella {

namespace {

AlertPanel* instance = nullptr;

// A hidden alert stays recorded until its destructor runs, so the node's destroyed flag decides
// whether it can be reused.
bool IsLive(const AlertPanel* panel) { return panel && panel->GetNode() && !panel->GetNode()->IsDestroyed(); }

} // namespace

const char* AlertPanelDescName(AlertPanelDesc desc) {
    switch (desc) {
    case AlertPanelDesc::VegasErrorAlert: return "VegasErrorAlert";
    case AlertPanelDesc::DailyNetError: return "DailyNetError";
    case AlertPanelDesc::DailyDataError: return "DailyDataError";
    case AlertPanelDesc::WaitForTimeAlert: return "WaitForTimeAlert";
    case AlertPanelDesc::StoreSetAside: return "StoreSetAside";
    case AlertPanelDesc::StoreNotKept: return "StoreNotKept";
    }
    return "";
}

const char* AlertPanelDescFallback(AlertPanelDesc desc) {
    switch (desc) {
    case AlertPanelDesc::VegasErrorAlert:
        return "Winnable deals can't be played\nwith Vegas scoring.\nChoose another scoring in Settings.";
    case AlertPanelDesc::DailyNetError:
        return "Today's date could not be checked.\nPlease connect to the internet\nand try again.";
    case AlertPanelDesc::DailyDataError: return "The daily challenge could not be\nloaded. Please try again later.";
    case AlertPanelDesc::WaitForTimeAlert: return "Checking today's date.\nPlease try again in a moment.";
    case AlertPanelDesc::StoreSetAside:
        return "Your saved data could not be read.\nIt has been kept aside, and the\ngame starts afresh.";
    case AlertPanelDesc::StoreNotKept:
        return "Your progress cannot be saved\nright now. The game will keep\ntrying each time it saves.";
    }
    return "";
}

AlertPanel::AlertPanel() { instance = this; }

AlertPanel::~AlertPanel() {
    // A newer alert may be constructed before the old one is deleted; the old one must not clear
    // its pointer.
    if (instance == this) instance = nullptr;
}

AlertPanel* AlertPanel::Existing() { return IsLive(instance) ? instance : nullptr; }

AlertPanel* AlertPanel::Instance() {
    if (AlertPanel* open = Existing()) return open;
    PanelManager* manager = PanelManager::Instance();
    if (!manager) {
        Log::Error("AlertPanel cannot open: there is no PanelManager to open it under");
        return nullptr;
    }
    return dynamic_cast<AlertPanel*>(manager->Open("AlertPanel"));
}

Text* AlertPanel::DescText() {
    if (!descText && GetNode()) {
        if (Node* desc = GetNode()->FindDescendant("DescText")) descText = desc->GetComponent<Text>();
    }
    return descText;
}

void AlertPanel::Show(const std::string& text) {
    if (Text* desc = DescText()) desc->Value = text;
    if (!animated) {
        // A second message into the open alert just changes the text.
        animated = true;
        FadeMaskIn();
        PopIn();
    }
    // Runs on every Show(), so a reused alert gets a second back-key entry. Hiding removes one by
    // key; the other dies with its owner node.
    RegisterShown();
}

void AlertPanel::Show(AlertPanelDesc panelDesc) {
    std::string text =
        LanguageService::Instance().GetFromFile("UI", std::string("Alert.") + AlertPanelDescName(panelDesc),
                                                AlertPanelDescFallback(panelDesc));
    // Set anew by each standard message: StoreNotKept shown over an open DailyNetError cancels the
    // retry.
    waitForTime = panelDesc == AlertPanelDesc::DailyNetError;
    Show(text);
}

void AlertPanel::Hide() { DestroyAndUnregister(); }

void AlertPanel::OnClick(int) { OnClick(); }

void AlertPanel::OnClick() {
    PlayBtnClick();
    // Hiding comes first so that a CheckTime that raises another alert gets a new panel, not this
    // closing one.
    Hide();
    if (waitForTime) {
        waitForTime = false;
        if (CheckTime) CheckTime();
    }
}

bool AlertPanel::OnBackKeyPressed() {
    OnClick();
    // Stops the walk, so one key press does not also reach the panels below.
    return false;
}

} // namespace corvella
