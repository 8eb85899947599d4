/*
 * Builds dialogs from templates and finds the ones already open. OpenUnder() does the work for
 * each way of opening: it looks up the factory, instantiates the template, names the root,
 * localises its texts, attaches the dialog class and connects the buttons to OnClick(). The
 * factories live in the run's context, and the entry points that use them call EnsureShellPanels()
 * first. The queries go through OpenPanels(), which filters BasePanel's list.
 */
#include "shell/PanelManager.h"

#include "base/Log.h"
#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/ResourceLoader.h"
#include "engine/RunContext.h"
#include "engine/Text.h"
#include "shell/BasePanel.h"
#include "shell/LanguageText.h"
#include "shell/ShellPanels.h"

#include <map>

namespace corvella {

namespace {

// The panels a run can open by template name, a part of its context; the shell's own are
// registered on first use.
struct Registrations {
    std::map<std::string, PanelManager::Factory, std::less<>> Factories;
    bool ShellPanels = false;
};

Registrations& Registered() { return RunContext::Current().Get<Registrations>(); }

std::map<std::string, PanelManager::Factory, std::less<>>& Registry() { return Registered().Factories; }

void EnsureShellPanels() {
    Registrations& registered = Registered();
    if (registered.ShellPanels) return;
    // Set before the call because RegisterShellPanels() uses Register(), which comes back here;
    // with the flag still false the two would call each other without end.
    registered.ShellPanels = true;
    RegisterShellPanels();
}

void CollectTexts(const Node& node, const Node* base, std::vector<std::pair<std::string, std::string>>& out) {
    // An inactive or destroyed node hides its whole subtree, whereas an unnamed text node is only
    // left out itself and its children are still visited.
    if (!node.IsActiveSelf() || node.IsDestroyed()) return;
    if (const Text* text = node.GetComponent<Text>(); text && !node.Name().empty()) {
        out.emplace_back(node.PathFrom(base), text->Value);
    }
    for (size_t i = 0; i < node.ChildCount(); ++i) CollectTexts(*node.Child(i), base, out);
}

} // namespace

void PanelManager::Register(const std::string& templateName, Factory factory) {
    // The shell's panels go in first, so registering "AlertPanel" here replaces the shell's
    // factory instead of being overwritten by it later.
    EnsureShellPanels();
    Registry()[templateName] = std::move(factory);
}

bool PanelManager::IsRegistered(std::string_view templateName) {
    EnsureShellPanels();
    return Registry().find(templateName) != Registry().end();
}

BasePanel* PanelManager::Open(std::string_view templateName) {
    if (!GetNode()) return nullptr;
    return OpenUnder(templateName, *GetNode());
}

BasePanel* PanelManager::OpenUnder(std::string_view templateName, Node& parent) {
    EnsureShellPanels();
    auto factory = Registry().find(templateName);
    if (factory == Registry().end() || !factory->second) {
        Log::Error("panel \"" + std::string(templateName) + "\" cannot open: no dialog class is registered for it");
        return nullptr;
    }
    const ResourceLoader* resources = parent.GetEngine().Platform().Resources;
    if (!resources) {
        Log::Error("panel \"" + std::string(templateName) + "\" cannot open: no resource loader");
        return nullptr;
    }
    Node* root = resources->Instantiate(templateName, parent);
    if (!root) return nullptr; // the loader logged why
    // The node carries the template's name: it is the panel's back-key key and its path.
    root->SetName(std::string(templateName));
    LanguageText::AttachAll(*root);
    BasePanel* panel = factory->second(*root);
    if (!panel) {
        Log::Error("panel \"" + std::string(templateName) + "\" cannot open: its dialog class was not made");
        // The template is already in the tree at this point, so it is taken down again rather than
        // left without a dialog class.
        root->Destroy();
        return nullptr;
    }
    // The buttons live under the panel's node, so they never outlive the panel they call.
    BindButtons(*root, [panel](int index) { panel->OnClick(index); });
    return panel;
}

std::vector<BasePanel*> PanelManager::OpenPanels() {
    std::vector<BasePanel*> open;
    for (BasePanel* panel : BasePanel::AllPanels()) {
        // FindOpen() and VisibleTexts() use GetNode() unchecked and rely on this filter.
        if (panel->GetNode() && !panel->GetNode()->IsDestroyed()) open.push_back(panel);
    }
    return open;
}

BasePanel* PanelManager::ShowOrOpen(std::string_view templateName) {
    // Matches on the node name, which OpenUnder() set to the template name; a panel renamed since
    // then is not found and a second one opens.
    if (BasePanel* open = FindOpen(templateName)) {
        open->Show();
        return open;
    }
    PanelManager* manager = Instance();
    return manager ? manager->Open(templateName) : nullptr;
}

BasePanel* PanelManager::FindOpen(std::string_view name) {
    for (BasePanel* panel : OpenPanels()) {
        if (panel->GetNode()->Name() == name) return panel;
    }
    return nullptr;
}

std::vector<std::pair<std::string, std::string>> PanelManager::VisibleTexts() {
    std::vector<std::pair<std::string, std::string>> texts;
    for (BasePanel* panel : OpenPanels()) {
        Node* node = panel->GetNode();
        // CollectTexts() checks only the node itself and those below, so inactive ancestors are
        // ruled out here. Paths start from the parent, which puts the panel's own name first.
        if (node->IsActiveInHierarchy()) CollectTexts(*node, node->Parent(), texts);
    }
    return texts;
}

} // namespace corvella
