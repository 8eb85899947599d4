#pragma once
// The shape the three appearance pickers share (table background, card face, card back).
// The choices are the template's buttons bound to 0, 1, 2, …: choice i is the button bound
// to i, and the index is what the setting stores. Each picker's own enum names its choices;
// the close button is the one they share.
//
// A pick stores the index in the setting, puts the selection marker on the choice and
// redraws the table at once; the picker stays open so the player sees each choice on the
// table behind it. RefreshAction (set by whoever opened the picker) hears of the first pick
// only and is then forgotten.

#include "dialogs/SettingEnum.h"
#include "shell/BasePanel.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace corvella {

class Node;

// The button every picker has besides its choices; bound to -1 so that it never collides
// with a choice (the automation's "click" index).
enum class AppearancePanelButton : int {
    Close = -1,
};

class AppearancePanel : public BasePanel {
public:
    std::vector<Node*> ItemList;                    // the choices' nodes, in index order
    std::function<void(SettingEnum)> RefreshAction; // told of the first pick, then cleared
    Node* SelectImage = nullptr;                    // the selection marker, over the chosen item

    // Puts the marker on the current choice, then registers (the card face picker the
    // other way round).
    void Show() override;
    void Hide() override;

    using BasePanel::OnClick;
    // Close closes; a choice index picks it; any other index does nothing.
    void OnClick(int index) override;
    bool OnBackKeyPressed() override;

    // The setting this picker edits and what it tells RefreshAction.
    virtual int32_t& Setting() const = 0;
    virtual SettingEnum Kind() const = 0;

protected:
    void Start() override;
    // Puts the marker over the item at index, framing it (the same frame in every picker).
    // Out of range: the marker stays where it was (hidden until a first choice).
    virtual void MarkChoice(int index);
    // Redraws the table for the setting just stored.
    virtual void RefreshTable() = 0;
    // Whether Show registers before it marks the choice.
    virtual bool RegistersFirst() const { return false; }

private:
    void FindItems();
};

} // namespace corvella
