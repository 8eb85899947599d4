#pragma once
// One day cell of the daily challenge calendar: the day number on its background, or the
// crown of a completed day in its place. Days still to come are greyed out and cannot be
// pressed. The cell's day (DateNumber) is fixed by the template; the calendar only moves
// the cells and tells each whether its day has come and how it was completed.

#include "base/DateTime.h"
#include "base/Math.h"
#include "engine/Component.h"

#include <cstdint>

namespace corvella {

class Button;
class DailyChallengePanel;
class Image;
class Node;
class Text;

namespace Config {
// Colours of the calendar's day cells.
constexpr Color DailyItemReachClickColor = {7 / 255.0f, 202 / 255.0f, 34 / 255.0f, 1};      // the selected cell
constexpr Color DailyItemNotCompleteTextColor = {82 / 255.0f, 82 / 255.0f, 82 / 255.0f, 1}; // a playable day's number
constexpr Color DailyItemNotReachTextColor = {108 / 255.0f, 108 / 255.0f, 108 / 255.0f, 71 / 255.0f}; // a day to come
constexpr Color DailyItemNotReachColor = {73 / 255.0f, 102 / 255.0f, 70 / 255.0f, 1}; // a day to come, unselected
constexpr Color WhiteAndAlpha0 = {0, 0, 0, 0};
} // namespace Config

class DailyItem final : public Component {
public:
    int DateNumber = 0; // 1..31

    Text* NumberText = nullptr;
    Node* NumberTextGo = nullptr;
    Image* NumberBg = nullptr;
    Node* CompleteIcon1 = nullptr; // completed on the day itself
    Node* CompleteIcon2 = nullptr; // completed on a later day
    Button* btnDaily = nullptr;

    int32_t getCrown = 0;
    bool hasDayAlready = false;
    bool SelectItem = false;

    // The panel whose ReferDateTime gives the cell's year and month.
    DailyChallengePanel* Panel = nullptr;

    // Finds the views under the cell's node and binds its button; done once by the panel.
    void Bind(DailyChallengePanel& panel);
    // The mark is read from the record for a day that has come, else 0.
    void Init(bool reachtime);
    void Init(bool reachtime, int32_t complete);
    void Select();
    void UnSelect();
    using Component::OnClick;
    void OnClick();
};

} // namespace corvella
