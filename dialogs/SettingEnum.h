#pragma once
// Which setting a settings-panel redraw is about; the appearance pickers name theirs when
// they tell the settings panel of a pick.

namespace corvella {

enum class SettingEnum : int {
    Sound = 0,
    Draw3 = 1,
    Score = 2,
    Orientation = 3,
    Background = 4,
    CardFace = 5,
    CardBack = 6,
    ReduceMotion = 7,
    WatchWinnable = 8,
    SmartHint = 9,
    LeftHand = 10,
};

} // namespace corvella
