/*
 * Keeps the run's one settings record, including a number per day and per month, held in maps and
 * stored as texts. Instance loads the record on first use and unpacks the two texts into the maps;
 * later calls return the same object. Lookups insert missing keys with 0, and changes stay in
 * memory until Save packs the maps into texts and writes the record. Reading entries is lenient: a
 * bad one is skipped and logged while the rest still load. The record lives in the run's context,
 * and ResetInstance makes the next Instance call read the store again.
 */
#include "persist/PermanentData.h"

#include "base/Log.h"
#include "base/Random.h"
#include "engine/RunContext.h"
#include "persist/SaveDataHelper.h"
#include "persist/Storage.h"

#include <charconv>
#include <memory>
#include <type_traits>

namespace corvella {

namespace {

// The record once read, a part of the run's context.
struct LoadedRecord {
    std::unique_ptr<PermanentData> Record;
};

std::unique_ptr<PermanentData>& Loaded() { return RunContext::Current().Get<LoadedRecord>().Record; }

// 1 or 2, uniformly.
int32_t DrawUserGroup() {
    // Without a random source the group is 1.
    Random* rng = Storage::Current().Rng;
    return rng != nullptr ? rng->Range(1, 3) : 1;
}

template <class Int>
std::optional<Int> ParseInteger(std::string_view text) {
    Int value = 0;
    const auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Requiring end to be the end of the text refuses trailing characters, as in "12x".
    if (text.empty() || code != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Calls add(key, value) for each "{key}_{value}" piece between "|". A piece without "_",
// with a value that is not a 32-bit integer or with a key that add refuses (returns
// false for) is skipped; the skipped pieces are logged in one line.
template <class Add>
void ReadEntries(std::string_view text, const char* member, Add&& add) {
    if (text.empty()) return;
    size_t skipped = 0;
    std::string_view firstSkipped;
    // A trailing bar leaves one more, empty piece, which counts as skipped. In "5_1|x|7_2" the
    // first and last pieces reach add and "x" is skipped.
    for (bool more = true; more;) {
        const size_t bar = text.find('|');
        const std::string_view piece = text.substr(0, bar);
        more = bar != std::string_view::npos;
        if (more) text.remove_prefix(bar + 1);

        const size_t underscore = piece.find('_');
        std::optional<int32_t> value;
        if (underscore != std::string_view::npos) value = ParseInteger<int32_t>(piece.substr(underscore + 1));
        // A piece without a parsed value never reaches add. The first underscore ends the key, so
        // "20243_-1" is key 20243 with value -1.
        if (!value || !add(piece.substr(0, underscore), *value)) {
            if (skipped++ == 0) firstSkipped = piece;
        }
    }
    if (skipped > 0) {
        Log::Warning(std::string("PermanentData: skipped ") + std::to_string(skipped) + " unreadable " + member +
                     " entr" + (skipped == 1 ? "y" : "ies") + ", the first \"" +
                     std::string(firstSkipped.substr(0, 40)) + "\"");
    }
}

template <class Map>
std::string EntriesToString(const Map& dictionary) {
    std::string text;
    for (const auto& [key, value] : dictionary) {
        if (!text.empty()) text.push_back('|');
        if constexpr (std::is_same_v<typename Map::key_type, std::string>) {
            text.append(key);
        } else {
            text.append(std::to_string(key));
        }
        text.push_back('_');
        text.append(std::to_string(value));
    }
    return text;
}

} // namespace

PermanentData& PermanentData::Instance() {
    std::unique_ptr<PermanentData>& instance = Loaded();
    if (instance) return *instance;

    std::optional<PermanentData> stored = SaveDataHelper::Get<PermanentData>(StoreKey);
    if (!stored) {
        instance = std::make_unique<PermanentData>();
        instance->Init();
        return *instance;
    }
    instance = std::make_unique<PermanentData>(std::move(*stored));
    // A stored 0 counts as no group yet, so one is drawn now; it outlasts the run only if the
    // record is saved.
    if (instance->UserGroup == 0) instance->UserGroup = DrawUserGroup();
    instance->DailyDataDictionary = StringToDailyData(instance->DailyDataString.value_or(""));
    instance->MonthDataDictionary = StringToMonthData(instance->MonthDataString.value_or(""));
    return *instance;
}

// Unsaved changes are lost, and references taken from Instance() before this are left dangling.
void PermanentData::ResetInstance() { Loaded().reset(); }

void PermanentData::Init() {
    BackGroundIndex = 0;
    CardBackIndex = 0;
    CardFaceIndex = 0;
    Draw3Card = false;
    FirstPlayGame = false;
    Launch = 0;
    LeftHandOn = false;
    OpenGameDateTime = DateTime::MinValue();
    Orientation = OrientationSetting::Automatic;
    RateUs = false;
    ScoreMode = Scoring::Standard;
    Sound = true;
    // With this set, GameData::Instance leaves the game it loads alone; false would trigger its
    // one-time Init.
    Version116 = true;
    DailyDataString.reset();
    MonthDataString.reset();
    UserGroup = DrawUserGroup();
    ReduceMotion = false;
    WatchWinnable = true;
    SmartHint = false;
    DailyDataDictionary.clear();
    MonthDataDictionary.clear();
}

bool PermanentData::Save() {
    // The maps are the working copy, so their texts are rebuilt before writing; a direct edit to
    // either text is overwritten.
    DailyDataString = DailyDataToString(DailyDataDictionary);
    MonthDataString = MonthDataToString(MonthDataDictionary);
    return SaveDataHelper::SaveData(StoreKey, *this);
}

int32_t PermanentData::GetDailyDay(DateTime time) { return GetDailyDay(time.Date().Ticks()); }

int32_t PermanentData::GetDailyDay(int64_t tick) {
    // Inserts 0 when missing: the calendar's view of a day is stored with the record.
    return DailyDataDictionary.try_emplace(tick, 0).first->second;
}

int32_t PermanentData::GetMonthData(DateTime time) { return GetMonthData(MonthKey(time.Year(), time.Month())); }

int32_t PermanentData::GetMonthData(const std::string& tempString) {
    // A mere lookup of an unknown month adds it with 0, so the next Save packs it too.
    return MonthDataDictionary.try_emplace(tempString, 0).first->second;
}

// The month is not padded: March 2024 is "20243" and December is "202412". Stored entries use this
// form, so changing it would lose their match.
std::string PermanentData::MonthKey(int year, int month) { return std::to_string(year) + std::to_string(month); }

std::string PermanentData::DailyDataToString(const std::map<int64_t, int32_t>& dictionary) {
    return EntriesToString(dictionary);
}

std::string PermanentData::MonthDataToString(const std::map<std::string, int32_t>& dictionary) {
    return EntriesToString(dictionary);
}

std::map<int64_t, int32_t> PermanentData::StringToDailyData(std::string_view text) {
    std::map<int64_t, int32_t> dictionary;
    ReadEntries(text, "DailyDataString", [&](std::string_view key, int32_t value) {
        std::optional<int64_t> tick = ParseInteger<int64_t>(key);
        if (!tick) return false;
        // A repeated key keeps its last value.
        dictionary[*tick] = value;
        return true;
    });
    return dictionary;
}

std::map<std::string, int32_t> PermanentData::StringToMonthData(std::string_view text) {
    std::map<std::string, int32_t> dictionary;
    ReadEntries(text, "MonthDataString", [&](std::string_view key, int32_t value) {
        // Refuses a piece such as "_5", whose key is empty.
        if (key.empty()) return false;
        dictionary[std::string(key)] = value;
        return true;
    });
    return dictionary;
}

} // namespace corvella
