#pragma once
// A memory store, a seeded random source and a virtual clock behind the records, in a run
// context of the test's own. Each test file's suite derives its own fixture from PersistTest.

#include "base/Log.h"
#include "base/Random.h"
#include "engine/Clock.h"
#include "engine/Prefs.h"
#include "engine/RunContext.h"
#include "persist/GZipHelper.h"
#include "persist/GameData.h"
#include "persist/PermanentData.h"
#include "persist/StatisticsData.h"
#include "persist/Storage.h"
#include "testing/MemoryPrefs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace corvella {

inline void ForgetRecords() {
    GameData::ResetInstance();
    PermanentData::ResetInstance();
    StatisticsData::ResetInstance();
}

// The contents of tests/persist/fixtures/<name>.
inline std::string Fixture(const std::string& name) {
    std::ifstream file(std::string(CORVELLA_TEST_FIXTURES) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class PersistTest : public ::testing::Test {
protected:
    PersistTest() {
        Log::SetEcho(false);
        Storage& storage = Storage::Current();
        storage.Store = store.get();
        storage.Rng = &rng;
        storage.Time = &clock;
    }
    ~PersistTest() override { Log::SetEcho(true); }

    // Puts a hand-written document under `key` exactly as the pipeline would.
    void StoreDocument(const std::string& key, const std::string& document) {
        store->Write(key, GZipHelper::Compress(document));
    }
    // The document stored under `key` (empty when missing or unreadable).
    std::string StoredDocument(const std::string& key) {
        std::optional<std::string> value = store->Read(key);
        if (!value) return {};
        return GZipHelper::Decompress(*value).Value.value_or("");
    }
    // Forgets the records in memory, as a restart does.
    void Restart() { ForgetRecords(); }

    RunContext context; // first made, last gone: the test's records
    std::unique_ptr<Prefs> store = MakeMemoryPrefs();
    Random rng{7};
    VirtualClock clock{DateTime::FromParts(2020, 3, 1, 12, 0, 0, DateTimeKind::Utc), 0};
};

} // namespace corvella
