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
    // The settings panel under the picker already dims the table; the picker's own mask only
    // takes the touches, so each pick shows on the table as brightly as the settings allow.
    FadeMaskIn("MaskImage", 0);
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
    SelectImage->SetParent(*ItemList[static_cast<size_t>(index)]);
    SelectImage->Position = {0, 0, 0};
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
