#pragma once
// One month's tile of the month list: the cup the month has reached by its completed daily
// challenges, the month's label and, for the current and the previous month, a status line.
// Months still to come are hidden and cannot be chosen. Choosing a tile describes its month
// in the list's panel.
//
// The rules a tile follows are free functions below, so they can be checked for every month
// and count without a panel.

#include "base/DateTime.h"
#include "engine/Component.h"

#include <string>

namespace corvella {

class Button;
class Image;
class MonthPanel;
class Text;

// The cup a month has reached with completed of its totalDays days: 0 below 10, 1 below 20,
// 2 below every day, 3 with every day.
int CupLevel(int completed, int totalDays);
// "DailyChallenge/cup0".."cup3".
std::string CupSprite(int level);
// The tile background: red once a cup is won, grey before.
std::string TileSprite(int level);

// How a month of the current year relates to the current month.
enum class MonthAge {
    Recent,  // the current or the previous month: green label and status line
    Earlier, // before the previous month: blue label
    ToCome,  // after the current month: hidden
};
MonthAge AgeOf(int month, int currentMonth);
// The label background of a month that has come ("DailyChallenge/bg_month_green" or "_blue").
std::string LabelSprite(MonthAge age);

// The list place of a month that has come: the current month first, then back to January.
int GridPlace(int month, int currentMonth);
// The offset of a place from the first place, columns per row, steps right and down.
Vec2 PlaceOffset(int place, int columns, float stepRight, float stepDown);

// Days still to complete for the next cup (0 once every day is done).
int DaysNeeded(int completed, int level, int totalDays);

class MonthItem final : public Component {
public:
    int MonthNumber = 0;       // 1..12, set on the template
    std::string monthKey;      // the month's key in the daily record, of the current year
    int montnTotalDay = 0;     // the month's days in the current year
    int crownStep = 0;         // the month's cup level
    Image* CupIcon = nullptr;  // the cup
    Button* ImageBg = nullptr; // the tile's button, on the tile background picture
    Image* MonthBg = nullptr;  // the month label background
    Text* DoingDesc = nullptr; // the status line

    MonthPanel* Panel = nullptr; // the list's panel, described by OnClick

    // Fills the tile for the trusted time now (its year is the year shown).
    void Init(DateTime now);

    using Component::OnClick;
    // Plays "button" and describes the month in the panel.
    void OnClick();
    void OnNoSoundClick();

private:
    void FindFields();
};

} // namespace corvella
