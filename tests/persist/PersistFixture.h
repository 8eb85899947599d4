#pragma once
// A memory store, a seeded random source and a virtual clock behind the records, with
// every loaded record forgotten before and after each test.

#include "base/Log.h"
#include "base/Random.h"
#include "engine/Clock.h"
#include "engine/Prefs.h"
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
    void SetUp() override {
        Log::SetEcho(false);
        ForgetRecords();
        Storage::Store = store.get();
        Storage::Rng = &rng;
        Storage::Time = &clock;
    }
    void TearDown() override {
        ForgetRecords();
        Storage::Store = nullptr;
        Storage::Rng = nullptr;
        Storage::Time = nullptr;
        Log::SetEcho(true);
    }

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

    std::unique_ptr<Prefs> store = MakeMemoryPrefs();
    Random rng{7};
    VirtualClock clock{DateTime::FromParts(2020, 3, 1, 12, 0, 0, DateTimeKind::Utc), 0};
};

} // namespace corvella
