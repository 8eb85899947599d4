// The records' XML documents, read directly: the input is the document a stored value
// decompresses to, so inputs reach the XML reader and every member reader without having
// to be valid bzip2 first. Each record type reads it (only the one named by the root
// element can take it), as does the plain string record; then what the game does with a
// record it read follows: the saved game's texts are unpacked and checked, the settings'
// day and month entries are read into their dictionaries.
//
// Whatever reads must write back and read again (in the same zone) as the same record, and
// the texts the game rebuilds on its next save must read back too: a record that loads once
// loads after every save.

#include "FuzzInput.h"

#include "base/Log.h"
#include "engine/RunContext.h"
#include "persist/GameData.h"
#include "persist/PermanentData.h"
#include "persist/StatisticsData.h"
#include "persist/XmlHelper.h"

#include <string>

namespace {

using namespace corvella;

// The device's zone while the document is read and written (local − UTC, minutes): UTC, a
// half-hour zone and the two widest, picked by the input so each is tried.
int ZoneFor(size_t size) {
    constexpr int zones[] = {0, 330, -720, 840};
    return zones[size % 4];
}

template <class R>
std::string Document(const R& record, int zone) {
    return XmlHelper::SerializeObjectToString(record, zone);
}

// Written and read again in the same zone, the record writes the same document.
template <class R>
void RequireRoundTrip(const R& record, int zone) {
    const std::string written = Document(record, zone);
    ReadResult<R> again = XmlHelper::DeserializeStringToObject<R>(written, zone);
    fuzz::Require(again.Value.has_value(), "a written record reads back", again.Error + "\n" + written);
    fuzz::Require(Document(*again.Value, zone) == written, "a written record reads back unchanged", written);
}

void ReadSavedGame(GameData& game) {
    if (!game.UnpackTexts().empty()) return;
    // The next save writes the texts again from the lists; those must unpack as well, and
    // after one such save the texts no longer change.
    GameData saved;
    saved.CardRecordListString = CardRecordListToString(game.CardRecordList);
    saved.StepActionSaveString = UserActionListToString(game.StepActionList);
    saved.CardOptionsSaveString = CardOptionListsToString(game.PokerCardOptionsLists);
    const std::string failure = saved.UnpackTexts();
    fuzz::Require(failure.empty(), "the texts of a saved game unpack after the next save", failure);
    fuzz::Require(CardRecordListToString(saved.CardRecordList) == saved.CardRecordListString,
                  "the deal record text is stable", saved.CardRecordListString);
    fuzz::Require(UserActionListToString(saved.StepActionList) == saved.StepActionSaveString,
                  "the undo list text is stable", saved.StepActionSaveString);
    fuzz::Require(CardOptionListsToString(saved.PokerCardOptionsLists) == saved.CardOptionsSaveString,
                  "the saved table text is stable", saved.CardOptionsSaveString);
}

void ReadSettings(const PermanentData& settings) {
    const auto days = PermanentData::StringToDailyData(settings.DailyDataString.value_or(""));
    const auto months = PermanentData::StringToMonthData(settings.MonthDataString.value_or(""));
    fuzz::Require(PermanentData::StringToDailyData(PermanentData::DailyDataToString(days)) == days,
                  "the day entries read back as written");
    fuzz::Require(PermanentData::StringToMonthData(PermanentData::MonthDataToString(months)) == months,
                  "the month entries read back as written");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Log::SetEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view document = fuzz::AsText(data, size);
    const int zone = ZoneFor(size);
    RunContext run;

    if (ReadResult<GameData> game = XmlHelper::DeserializeStringToObject<GameData>(document, zone)) {
        RequireRoundTrip(*game.Value, zone);
        ReadSavedGame(*game.Value);
    }
    if (ReadResult<PermanentData> settings = XmlHelper::DeserializeStringToObject<PermanentData>(document, zone)) {
        RequireRoundTrip(*settings.Value, zone);
        ReadSettings(*settings.Value);
    }
    if (ReadResult<StatisticsData> statistics = XmlHelper::DeserializeStringToObject<StatisticsData>(document, zone)) {
        RequireRoundTrip(*statistics.Value, zone);
    }
    if (ReadResult<std::string> text = XmlHelper::DeserializeStringToString(document)) {
        const std::string written = XmlHelper::SerializeStringToString(*text.Value);
        ReadResult<std::string> again = XmlHelper::DeserializeStringToString(written);
        fuzz::Require(again.Value == text.Value, "a string record reads back as written", written);
    }
    return 0;
}
