#pragma once
// The player's settings and the long-term record (daily-challenge marks and month
// counts), stored under "PermanentData" through the storage pipeline. One record per run,
// loaded on first use of Instance(); changes stay in memory until Save().

#include "base/DateTime.h"
#include "model/GameModes.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace corvella {

class PermanentData {
public:
    // Stored members, in document order. The constructor leaves them all at zero/false/none;
    // Init() gives the values of a brand-new record.
    int32_t BackGroundIndex = 0;
    int32_t CardBackIndex = 0;
    int32_t CardFaceIndex = 0;
    bool Draw3Card = false; // the draw-three switch, stored as a boolean
    // The draw count the switch names: Three with draw three, else One.
    corvella::DrawCount DrawCount() const { return Draw3Card ? DrawCount::Three : DrawCount::One; }
    bool FirstPlayGame = false;
    int32_t Launch = 0;
    bool LeftHandOn = false;
    DateTime OpenGameDateTime; // device local time of the last once-a-day check
    OrientationSetting Orientation = OrientationSetting::Automatic;
    bool RateUs = false;
    Scoring ScoreMode{}; // 0 until Init()
    bool Sound = false;
    bool Version116 = false;
    std::optional<std::string> DailyDataString;
    std::optional<std::string> MonthDataString;
    int32_t UserGroup = 0; // 1 or 2
    // Calmer table: no lift or win celebration. Last, so records written before it read as off.
    bool ReduceMotion = false;
    // The winnability watch (on unless turned off) and the smart hint on every hint press.
    // After the others, so records written before them read with the watch on and plain hints.
    bool WatchWinnable = true;
    bool SmartHint = false;

    // In memory only; rebuilt from and into the two strings.
    std::map<int64_t, int32_t> DailyDataDictionary;     // day key (ticks of its midnight) → mark 0/1/2
    std::map<std::string, int32_t> MonthDataDictionary; // "20203" → completed days

    // The one record, read from the store on first use (a fresh Init() record when the key
    // is missing or unreadable; nothing is written then).
    static PermanentData& Instance();
    // Forgets the loaded record so the next Instance() reads the store again (as a restart does).
    static void ResetInstance();

    void Init();
    // Writes the record under its key; false when the store is missing or the write was not
    // made durable.
    bool Save();

    // Both insert a 0 entry for a day or month not seen before.
    int32_t GetDailyDay(DateTime time);
    int32_t GetDailyDay(int64_t tick);
    int32_t GetMonthData(DateTime time);
    int32_t GetMonthData(const std::string& tempString);

    static std::string MonthKey(int year, int month); // "{year}{month}", no leading zero

    // "{key}_{value}" entries joined by "|"; the empty map is the empty text.
    static std::string DailyDataToString(const std::map<int64_t, int32_t>& dictionary);
    static std::string MonthDataToString(const std::map<std::string, int32_t>& dictionary);
    // Entries that do not read as key and value are skipped (and logged once per text);
    // of repeated keys the last holds.
    static std::map<int64_t, int32_t> StringToDailyData(std::string_view text);
    static std::map<std::string, int32_t> StringToMonthData(std::string_view text);

    static constexpr const char* StoreKey = "PermanentData";
    static constexpr const char* XmlRootName = "PermanentData";
    template <class Self, class Visit>
    static void StoredMembers(Self& self, Visit& visit) {
        visit("BackGroundIndex", self.BackGroundIndex);
        visit("CardBackIndex", self.CardBackIndex);
        visit("CardFaceIndex", self.CardFaceIndex);
        visit("Draw3Card", self.Draw3Card);
        visit("FirstPlayGame", self.FirstPlayGame);
        visit("Launch", self.Launch);
        visit("LeftHandOn", self.LeftHandOn);
        visit("OpenGameDateTime", self.OpenGameDateTime);
        visit("Orientation", self.Orientation);
        visit("RateUs", self.RateUs);
        visit("ScoreMode", self.ScoreMode);
        visit("Sound", self.Sound);
        visit("Version116", self.Version116);
        visit("DailyDataString", self.DailyDataString);
        visit("MonthDataString", self.MonthDataString);
        visit("UserGroup", self.UserGroup);
        visit("ReduceMotion", self.ReduceMotion);
        visit("WatchWinnable", self.WatchWinnable);
        visit("SmartHint", self.SmartHint);
    }
};

} // namespace corvella
