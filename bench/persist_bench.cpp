// The save-all step (settings, statistics, saved game, each flushed) and reading the three
// records back, on the SQLite store in a temporary folder. The saved game is a full table
// with a 500-entry undo list. Budget: under 5 ms each, since save-all runs when the
// application is sent to the background; the same while another program holds the store's
// lock (the changes wait for the next save), and opening the store (read whole and checked).

#include "backends/sqlite/SqlitePrefs.h"
#include "base/Log.h"
#include "base/Random.h"
#include "engine/Prefs.h"
#include "engine/RunContext.h"
#include "persist/GZipHelper.h"
#include "persist/GameData.h"
#include "persist/PermanentData.h"
#include "persist/StatisticsData.h"
#include "persist/Storage.h"
#include "persist/XmlHelper.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace corvella {
namespace {

// As a restart does: the next use of each record reads it from the store.
void ForgetRecords() {
    GameData::ResetInstance();
    PermanentData::ResetInstance();
    StatisticsData::ResetInstance();
}

// A store in a fresh temporary folder holding the three records of a long-played game.
class PersistSetUp {
public:
    PersistSetUp() {
        Log::SetEcho(false);
        std::string pattern = (std::filesystem::temp_directory_path() / "corvella-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        folder = pattern;
        PrefsOpenResult opened = OpenSqlitePrefs(folder + "/prefs.sqlite3");
        if (!opened.Store) std::abort();
        store = std::move(opened.Store);
        Storage::Current().Store = store.get();
        Storage::Current().Rng = &random;
        Fill();
    }
    ~PersistSetUp() {
        store.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    const std::string& Folder() const { return folder; }

    static void SaveAll() {
        PermanentData::Instance().Save();
        StatisticsData::Instance().Save();
        GameData::Instance().SaveData();
    }

private:
    void Fill() {
        GameData& game = GameData::Instance();
        game.CardRecordList.clear();
        for (int suit = 0; suit < 4; ++suit)
            for (int number = 1; number <= 13; ++number)
                game.CardRecordList.push_back({number, static_cast<CardSuit>(suit)});
        game.PokerCardOptionsLists.assign(13, {});
        for (size_t i = 0; i < game.CardRecordList.size(); ++i) {
            CardOption card;
            card.CardSuit = game.CardRecordList[i].CardSuit;
            card.Number = game.CardRecordList[i].Number;
            const size_t list = i % 13;
            card.Column = static_cast<int32_t>(list) - 2;
            card.IsBack = list < 2 || i % 3 == 0;
            card.Position = {-201.25f + 100.5f * static_cast<float>(list),
                             126.75f - 40.125f * static_cast<float>(i / 13), 0};
            game.PokerCardOptionsLists[list].push_back(card);
        }
        for (int i = 0; i < 500; ++i) {
            game.StepActionList.push_back(
                UserAction{random.Range(-2, 11), i % 50 == 0, i % 7 == 0, random.Range(0, 14), random.Range(-1, 11)});
        }
        game.GameStatus = GameStatus::Playing;
        game.GameStep = 500;
        PermanentData& settings = PermanentData::Instance();
        for (int day = 0; day < 60; ++day)
            settings.GetDailyDay(int64_t{637186176000000000} + day * DateTime::TicksPerDay);
        for (int month = 1; month <= 12; ++month) settings.GetMonthData(PermanentData::MonthKey(2020, month));
        StatisticsData::Instance().OneCardPlayCounts = 812;
        SaveAll();
    }

    RunContext context; // first made, last gone: the records
    std::string folder;
    std::unique_ptr<Prefs> store;
    Random random{5};
};

void BM_SaveAll(benchmark::State& state) {
    PersistSetUp setUp;
    for (auto _ : state) PersistSetUp::SaveAll();
}
BENCHMARK(BM_SaveAll)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_LoadAll(benchmark::State& state) {
    PersistSetUp setUp;
    for (auto _ : state) {
        ForgetRecords();
        benchmark::DoNotOptimize(PermanentData::Instance().Launch);
        benchmark::DoNotOptimize(StatisticsData::Instance().OneCardPlayCounts);
        benchmark::DoNotOptimize(GameData::Instance().StepActionList.size());
    }
    if (GameData::Instance().StepActionList.size() != 500) state.SkipWithError("the saved game did not read back");
}
BENCHMARK(BM_LoadAll)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_SaveAllWhileLocked(benchmark::State& state) {
    PersistSetUp setUp;
    sqlite3* other = nullptr;
    sqlite3_open((setUp.Folder() + "/prefs.sqlite3").c_str(), &other);
    if (sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        state.SkipWithError("the store could not be locked");
    }
    for (auto _ : state) PersistSetUp::SaveAll();
    sqlite3_close(other);
}
BENCHMARK(BM_SaveAllWhileLocked)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_OpenStore(benchmark::State& state) {
    PersistSetUp setUp;
    for (auto _ : state) benchmark::DoNotOptimize(OpenSqlitePrefs(setUp.Folder() + "/prefs.sqlite3").Store);
}
BENCHMARK(BM_OpenStore)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// Where the saving time goes: the saved game's document and its bzip2 + Base64 layers,
// without the store.
void BM_EncodeGameData(benchmark::State& state) {
    PersistSetUp setUp;
    GameData& game = GameData::Instance();
    game.SaveData();
    for (auto _ : state) {
        benchmark::DoNotOptimize(GZipHelper::Compress(XmlHelper::SerializeObjectToString(game, 0)));
    }
    state.counters["document_bytes"] = static_cast<double>(XmlHelper::SerializeObjectToString(game, 0).size());
    state.counters["stored_bytes"] =
        static_cast<double>(GZipHelper::Compress(XmlHelper::SerializeObjectToString(game, 0)).size());
}
BENCHMARK(BM_EncodeGameData)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace
} // namespace corvella

BENCHMARK_MAIN();
