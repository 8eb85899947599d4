#pragma once
// A saved game put into a run's store before the program starts, as an earlier session of
// the game would have left it: the settings record and a table in play.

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

// `adjust` sets what the caller's game differs in (scores, the daily flags, records) before
// everything is stored and flushed into DATA/data/prefs.sqlite3.
inline void SeedSavedGame(const std::filesystem::path& folder, const Position& table,
                          const std::function<void(PermanentData&, GameData&)>& adjust = {}) {
    std::filesystem::create_directories(folder / "data");
    PrefsOpenResult store = OpenSqlitePrefs((folder / "data" / "prefs.sqlite3").string());
    ASSERT_TRUE(store.Store) << store.Error;
    RunContext seeding;
    Storage::Current().Store = store.Store.get();
    PermanentData& settings = PermanentData::Instance();
    settings.FirstPlayGame = true;
    settings.Launch = 0; // no greeting dialog
    GameData& game = GameData::Instance();
    game.Draw3Card = table.Draw;
    game.ScoreMode = table.ScoreMode;
    game.Init();
    game.StartGameDrawStatus = table.Draw;
    game.GameStatus = GameStatus::Playing;
    game.Continue = true;
    game.PokerCardOptionsLists = SavedTables::SavedTable(table);
    if (adjust) adjust(settings, game);
    settings.Save();
    game.SaveData();
    EXPECT_TRUE(store.Store->Flush());
}

} // namespace corvella::testing
