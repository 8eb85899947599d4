#pragma once
// What an earlier session of the game would have left in a run's store before the program
// starts: the settings record and, for a saved game, a table in play.

#include "backends/sqlite/SqlitePrefs.h"
#include "core/TableFixture.h"
#include "engine/RunContext.h"
#include "persist/GameData.h"
#include "persist/PermanentData.h"
#include "persist/Storage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace corvella::testing {

struct SavedTables : TableTest {
    using TableTest::SavedTable;
};

// Opens DATA/data/prefs.sqlite3 as the game's store and hands `write` the settings record of
// a player who has played before (no greeting dialog); the settings are then saved and the
// store flushed, with whatever else `write` stored.
inline void SeedStore(const std::filesystem::path& folder, const std::function<void(PermanentData&)>& write) {
    std::filesystem::create_directories(folder / "data");
    PrefsOpenResult store = OpenSqlitePrefs((folder / "data" / "prefs.sqlite3").string());
    ASSERT_TRUE(store.Store) << store.Error;
    RunContext seeding;
    Storage::Current().Store = store.Store.get();
    PermanentData& settings = PermanentData::Instance();
    settings.FirstPlayGame = true;
    settings.Launch = 0; // no greeting dialog
    write(settings);
    settings.Save();
    EXPECT_TRUE(store.Store->Flush());
}

// A table in play; `adjust` sets what the caller's game differs in (scores, the daily flags,
// records) before it is stored.
inline void SeedSavedGame(const std::filesystem::path& folder, const Position& table,
                          const std::function<void(PermanentData&, GameData&)>& adjust = {}) {
    SeedStore(folder, [&](PermanentData& settings) {
        GameData& game = GameData::Instance();
        game.Draw3Card = table.Draw;
        game.ScoreMode = table.ScoreMode;
        game.Init();
        game.StartGameDrawStatus = table.Draw;
        game.GameStatus = GameStatus::Playing;
        game.Continue = true;
        game.PokerCardOptionsLists = SavedTables::SavedTable(table);
        if (adjust) adjust(settings, game);
        game.SaveData();
    });
}

} // namespace corvella::testing
