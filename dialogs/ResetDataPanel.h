#pragma once
// Asks before the statistics of both draw modes are erased. Only the confirm button resets
// the record (in memory; it is stored with the next save of everything) and then runs
// ResetDataAction once.

#include "shell/BasePanel.h"

#include <functional>

namespace corvella {

// The template's buttons by the index they are bound to (the automation's "click" indexes).
enum class ResetDataPanelButton : int {
    Cancel = 0, // also the back key
    Confirm = 1,
};

class ResetDataPanel final : public BasePanel {
public:
    std::function<void()> ResetDataAction; // run once after a confirmed reset; may be empty

    void Show() override;
    void Hide() override;

    using BasePanel::OnClick;
    void OnClick(int index) override;
    bool OnBackKeyPressed() override;
};

} // namespace corvella
