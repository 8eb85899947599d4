#include "dialogs/PrivacyPolicyPanel.h"

#include "engine/Node.h"
#include "engine/RunContext.h"

namespace corvella {

namespace {

// The run's note, a part of its context.
struct PrivacyNote {
    PrivacyPolicyPanel* Panel = nullptr;
};

} // namespace

PrivacyPolicyPanel::PrivacyPolicyPanel() { RunContext::Current().Get<PrivacyNote>().Panel = this; }

PrivacyPolicyPanel::~PrivacyPolicyPanel() {
    RunContext* context = RunContext::CurrentOrNull();
    if (!context) return;
    PrivacyPolicyPanel*& panel = context->Get<PrivacyNote>().Panel;
    if (panel == this) panel = nullptr;
}

PrivacyPolicyPanel* PrivacyPolicyPanel::Instance() {
    RunContext* context = RunContext::CurrentOrNull();
    PrivacyPolicyPanel* panel = context ? context->Get<PrivacyNote>().Panel : nullptr;
    // A closed note waits for the end of the frame step to go; it no longer counts.
    const Node* node = panel ? panel->GetNode() : nullptr;
    return node && !node->IsDestroyed() ? panel : nullptr;
}

void PrivacyPolicyPanel::Show() {
    // Asked for again while it is open, the note keeps its one back-key entry.
    if (!backKeyRegistered) {
        backKeyRegistered = true;
        RegisterBackKey();
    }
    RegisterRotateCallBack();
}

void PrivacyPolicyPanel::Hide() {
    if (GetNode()) GetNode()->Destroy();
    UnRegisterRotateCallBack();
}

void PrivacyPolicyPanel::OnClick(int) {
    PlayBtnClick();
    Hide();
}

bool PrivacyPolicyPanel::OnBackKeyPressed() {
    Hide();
    return false;
}

} // namespace corvella
