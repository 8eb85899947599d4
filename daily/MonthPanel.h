#pragma once
// The month list, opened over the daily calendar: the twelve months of the trusted clock's
// year, each with the cup its completed daily challenges have won, and a description of the
// chosen month (at first the current one): how many days are done and how many more the
// next cup needs. Months that have come are laid out from the current one back to January;
// months still to come keep their place, hidden.
//
// The template has a portrait and a landscape part, each with its own title, description,
// big cup and twelve tiles; the orientation shows one of them. Any indexed button (the
// close button) and the back key close the list; the tiles describe their months.

#include "base/DateTime.h"
#include "base/Math.h"
#include "shell/BasePanel.h"

#include <string>
#include <vector>

namespace corvella {

class Image;
class MonthItem;
class Node;
class Text;

// The template's buttons by the index they are bound to (the automation's "click" indexes).
// The tiles are not indexed: each chooses its month.
enum class MonthPanelButton : int {
    Close = 0, // also the back key
};

class MonthPanel final : public BasePanel {
public:
    // The portrait list: three tiles a row, 215 apart, rows 190 apart.
    static constexpr int PortraitColumns = 3;
    static constexpr float PortraitStepRight = 215;
    static constexpr float PortraitStepDown = 190;
    // The landscape list: four tiles a row, 190 apart, rows 194 apart.
    static constexpr int LandscapeColumns = 4;
    static constexpr float LandscapeStepRight = 190;
    static constexpr float LandscapeStepDown = 194;

    static MonthPanel* Instance; // the open list, null when there is none

    // Registers the panel under "MonthPanel" and the template's "MonthItem" tiles.
    static void Register();

    MonthPanel();
    ~MonthPanel() override;

    Node* Panel = nullptr;                   // the portrait part
    Node* LandscapePanelTransform = nullptr; // the landscape part
    std::vector<MonthItem*> MonthItemList;   // January first
    std::vector<MonthItem*> LandscapeMonthItemList;
    Vec3 firstPos;          // the first tile's template position of the list being laid out
    bool firstshow = false; // the next layout is the first since Show and makes the panel visible

    void Show() override;
    void Hide() override;
    // Describes a month in both parts: its name, its count of days and what the next cup
    // needs, and its cup.
    void RefreshMonthInfo(int month, const std::string& key, int totalDay, int monthCup);

    using BasePanel::OnClick;
    void OnClick(int index) override;
    bool OnBackKeyPressed() override;
    // Shows the part of the current orientation (and the panel, on the first layout).
    void ScreenRotationOnOnScreenRotateChange() override;

private:
    struct Part {
        Text* TitleText = nullptr;
        Text* MonthTitle = nullptr;
        Text* DescText = nullptr;
        Image* CupImage = nullptr;
    };
    void FindFields();
    static Part FindPart(Node* part);
    // Fills the list's tiles and places those of months that have come.
    void LayOut(const std::vector<MonthItem*>& list, int columns, float stepRight, float stepDown, DateTime now);

    Part portrait;
    Part landscape;
    Node* closeButton = nullptr; // under the part shown
};

} // namespace corvella
