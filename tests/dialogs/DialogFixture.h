#pragma once
// The real table with the game's dialogs registered: dialogs open by name as the table opens
// them, and their buttons are pressed through real pointer events at the buttons' centres.

#include "core/GameHelper.h"
#include "core/TableFixture.h"
#include "dialogs/Dialogs.h"
#include "engine/Button.h"
#include "shell/AlertPanel.h"
#include "shell/BasePanel.h"
#include "table/ScaleEffect.h"

#include <string>

namespace corvella::testing {

inline BasePanel* Dialog(const std::string& name) { return PanelManager::FindOpen(name); }

// The shown text of the dialog's node at the path below its root; "<none>" when absent.
inline std::string TextOf(const std::string& name, const std::string& path) {
    BasePanel* panel = Dialog(name);
    Node* node = panel ? panel->GetNode()->Find(path) : nullptr;
    const Text* text = node ? node->GetComponent<Text>() : nullptr;
    return text ? text->Value : "<none>";
}
inline bool Shown(const std::string& name, const std::string& path) {
    BasePanel* panel = Dialog(name);
    Node* node = panel ? panel->GetNode()->Find(path) : nullptr;
    return node && node->IsActiveInHierarchy();
}

class DialogTest : public TableTest {
protected:
    DialogTest() { RegisterDialogs(); }

    // Opens the dialog as the table does and lets its opening animation end.
    BasePanel* OpenDialog(const std::string& name) {
        PanelManager* manager = PanelManager::Instance();
        EXPECT_NE(manager, nullptr);
        BasePanel* panel = manager ? manager->Open(name) : nullptr;
        EXPECT_NE(panel, nullptr) << name;
        Run(0.5);
        return panel;
    }

    // Taps the button of the open dialog bound to the index.
    void Click(const std::string& name, int index) {
        BasePanel* panel = Dialog(name);
        ASSERT_NE(panel, nullptr) << name << " is not open";
        Node* target = FindButton(*panel->GetNode(), index);
        ASSERT_NE(target, nullptr) << name << " has no button " << index;
        TapAt(LayoutPixels(target->CanvasPosition()));
        Frame();
    }
    void Back() {
        engine->Input().QueueBack();
        Frame();
        Frame();
    }

    bool FramesUntilOpen(const std::string& name, int frames = 120) {
        for (int i = 0; i < frames && !Dialog(name); ++i) Frame();
        return Dialog(name) != nullptr;
    }

    bool NewGameButtonPulses() const { return table->newGameScaleEffect->IsEnable; }
    std::vector<std::string> BackKeys() const { return BackKeyManager::Instance()->Keys(); }

    // A deal record of the whole deck in a fixed order other than the new deck's.
    static std::vector<CardRecord> FixedDeal() {
        std::vector<CardRecord> deal;
        for (int number = 13; number >= 1; --number) {
            for (int suit = 0; suit < 4; ++suit) deal.push_back(CardRecord{number, static_cast<CardSuit>(suit)});
        }
        return deal;
    }

private:
    static Node* FindButton(Node& node, int index) {
        if (const Button* button = node.GetComponent<Button>();
            button && button->OnClickIndex == index && node.IsActiveInHierarchy())
            return &node;
        for (size_t i = 0; i < node.ChildCount(); ++i) {
            if (Node* found = FindButton(*node.Child(i), index)) return found;
        }
        return nullptr;
    }
};

} // namespace corvella::testing
