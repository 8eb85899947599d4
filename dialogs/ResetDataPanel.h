#pragma once
// Asks before the statistics of both draw modes are erased. Only the confirm button resets
// the record (in memory; it is stored with the next save of everything) and then runs
// ResetDataAction once.
//
// Buttons: 0 cancel (also the back key), 1 confirm.

#include "shell/BasePanel.h"

#include <functional>

namespace corvella {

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
