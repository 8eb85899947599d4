// The storage pipeline from the store's side. The input is one stored value — Base64 of the
// bzip2 bytes of a record's document — as a damaged or hostile store could hold it, put
// under every record's key of an in-memory store. Each record is then read as the game
// reads it at start-up (the records' Instance(), which unpacks the saved game's texts and
// the settings' day and month entries, and the daily deal cache's plain string), so Base64,
// bzip2, the XML document and every member reader meet the same bytes. The bzip2 layer is
// also fed the raw input, so inputs reach it without being Base64.
//
// A record that did read must survive what the game does next: saved and read again, it
// is the same record. The byte layers must each give back what they were given.

#include "FuzzInput.h"

#include "base/Log.h"
#include "core/DealSource.h"
#include "engine/Prefs.h"
#include "engine/RunContext.h"
#include "persist/Base64.h"
#include "persist/GZipHelper.h"
#include "persist/GameData.h"
#include "persist/PermanentData.h"
#include "persist/SaveDataHelper.h"
#include "persist/StatisticsData.h"
#include "persist/Storage.h"
#include "persist/XmlHelper.h"
#include "testing/MemoryPrefs.h"

#include <memory>
#include <string>

namespace {

using namespace corvella;

const std::string DailyKey = DailyChallengeKey("20200301", DrawCount::Three);

template <class R>
std::string Document(const R& record) {
    return XmlHelper::SerializeObjectToString(record, 0);
}

void ForgetRecords() {
    GameData::ResetInstance();
    PermanentData::ResetInstance();
    StatisticsData::ResetInstance();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Log::SetEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string value(fuzz::AsText(data, size));
    GZipHelper::BZip2Decompress(value);

    RunContext run;
    std::unique_ptr<Prefs> store = MakeMemoryPrefs();
    Storage::Current().Store = store.get();
    for (const char* key : {GameData::StoreKey, PermanentData::StoreKey, StatisticsData::StoreKey})
        store->Write(key, value);
    store->Write(DailyKey, value);

    // The daily deal cache is read as the daily game reads it.
    if (std::optional<std::string> deal = SaveDataHelper::GetString(DailyKey)) ReadDealText(*deal);

    // The byte layers: the Base64 reader is strict, so text it takes is the one way of
    // writing its bytes; and what decompresses compresses to a value that gives it back.
    if (std::optional<std::string> bytes = Base64::Decode(value))
        fuzz::Require(Base64::Encode(*bytes) == value, "Base64 text that reads is written the same way");
    const ReadResult<std::string> text = GZipHelper::Decompress(value);
    const bool decompresses = text.Value.has_value();
    if (decompresses) {
        fuzz::Require(GZipHelper::Decompress(GZipHelper::Compress(*text.Value)).Value == text.Value,
                      "compressed text decompresses as it was");
    }

    GameData& game = GameData::Instance(); // reads the settings too
    StatisticsData& statistics = StatisticsData::Instance();
    if (!decompresses) return 0;

    fuzz::Require(game.SaveData(), "the saved game is written");
    fuzz::Require(PermanentData::Instance().Save(), "the settings are written");
    fuzz::Require(statistics.Save(), "the statistics are written");
    const std::string savedGame = Document(game);
    const std::string savedSettings = Document(PermanentData::Instance());
    const std::string savedStatistics = Document(statistics);

    ForgetRecords();
    fuzz::Require(Document(GameData::Instance()) == savedGame, "a saved game reads back as saved", savedGame);
    fuzz::Require(Document(PermanentData::Instance()) == savedSettings, "the settings read back as saved",
                  savedSettings);
    fuzz::Require(Document(StatisticsData::Instance()) == savedStatistics, "the statistics read back as saved",
                  savedStatistics);
    return 0;
}
