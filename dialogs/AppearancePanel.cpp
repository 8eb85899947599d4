#include "dialogs/AppearancePanel.h"

#include "engine/Button.h"
#include "engine/Node.h"

#include <map>

namespace corvella {

namespace {

// The choice buttons by index (the close button's -1 is not a choice).
void CollectChoices(Node& node, std::map<int, Node*>& choices) {
    if (Button* button = node.GetComponent<Button>(); button && button->OnClickIndex && *button->OnClickIndex >= 0) {
        choices.emplace(*button->OnClickIndex, &node);
    }
    for (size_t i = 0; i < node.ChildCount(); ++i) CollectChoices(*node.Child(i), choices);
}

} // namespace

void AppearancePanel::Start() {
    FindItems();
    // Dims what lies under it like every dialog; the settings panel below lifts its own mask
    // meanwhile, so the table stays as bright as under the settings alone and each pick shows.
    FadeMaskIn();
    PopIn();
    Show();
}

void AppearancePanel::FindItems() {
    std::map<int, Node*> bound;
    CollectChoices(*GetNode(), bound);
    // Choices run 0, 1, 2, … without a gap; a stray higher index is not a choice.
    ItemList.clear();
    for (auto it = bound.find(0); it != bound.end() && it->first == static_cast<int>(ItemList.size()); ++it)
        ItemList.push_back(it->second);
    SelectImage = GetNode()->FindDescendant("SelectImage");
}

void AppearancePanel::Show() {
    if (RegistersFirst()) {
        RegisterShown();
        MarkChoice(Setting());
    } else {
        MarkChoice(Setting());
        RegisterShown();
    }
}

void AppearancePanel::Hide() { DestroyAndUnregister(); }

void AppearancePanel::MarkChoice(int index) {
    if (!SelectImage || index < 0 || index >= static_cast<int>(ItemList.size())) return;
    // The marker stretches over its item with a margin, so its frame keeps one thickness
    // whatever the item's size.
    SelectImage->SetParent(*ItemList[static_cast<size_t>(index)]);
    SelectImage->Position = {0, 0, 0};
    SelectImage->SetActive(true);
}

void AppearancePanel::OnClick(int index) {
    PlayBtnClick();
    if (static_cast<AppearancePanelButton>(index) == AppearancePanelButton::Close) {
        Hide();
        return;
    }
    if (index < 0 || index >= static_cast<int>(ItemList.size())) return;
    Setting() = index;
    MarkChoice(index);
    RefreshTable();
    if (RefreshAction) {
        // Cleared before the call, so a callback that picks again is not told twice.
        std::function<void(SettingEnum)> action = std::move(RefreshAction);
        RefreshAction = nullptr;
        action(Kind());
    }
}

bool AppearancePanel::OnBackKeyPressed() {
    OnClick(static_cast<int>(AppearancePanelButton::Close));
    return false;
}

} // namespace corvella
