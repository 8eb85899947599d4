#include "dialogs/AppearancePanel.h"

#include "platform/Button.h"
#include "platform/Node.h"

#include <map>

namespace corvella {

namespace {

void CollectButtons(Node& node, std::map<int, Node*>& bound, std::vector<Button*>& unbound) {
    if (Button* button = node.GetComponent<Button>()) {
        if (button->OnClickIndex >= 0) bound.emplace(button->OnClickIndex, &node);
        else unbound.push_back(button);
    }
    for (size_t i = 0; i < node.ChildCount(); ++i) CollectButtons(*node.Child(i), bound, unbound);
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
    std::vector<Button*> unbound;
    CollectButtons(*GetNode(), bound, unbound);
    // Choices run 0, 1, 2, … without a gap; a stray higher index is not a choice.
    ItemList.clear();
    for (auto it = bound.find(0); it != bound.end() && it->first == static_cast<int>(ItemList.size()); ++it)
        ItemList.push_back(it->second);
    // The panel binding leaves buttons without an index alone; here they are the close button.
    for (Button* button : unbound) button->OnClickAction = [this] { OnClick(-1); };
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
    if (index == -1) {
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
    OnClick(-1);
    return false;
}

} // namespace corvella
