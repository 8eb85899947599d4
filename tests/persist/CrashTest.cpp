// A process killed at any moment while saving leaves a store that opens and a readable,
// never older, copy of every record, all three from the same save.

#include "backends/sqlite/SqlitePrefs.h"
#include "base/Log.h"
#include "base/Random.h"
#include "engine/Prefs.h"
#include "engine/RunContext.h"
#include "persist/GameData.h"
#include "persist/PermanentData.h"
#include "persist/SaveDataHelper.h"
#include "persist/StatisticsData.h"
#include "persist/Storage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace corvella {
namespace {

// A whole deck turned by `turn` cards, so the deal record tells which save wrote it.
std::vector<CardRecord> TurnedDeck(int32_t turn) {
    std::vector<CardRecord> deck;
    for (int32_t i = 0; i < 52; ++i) {
        const int32_t card = (i + turn) % 52;
        deck.push_back({card % 13 + 1, static_cast<CardSuit>(card / 13)});
    }
    return deck;
}

// The saving child: loads what is stored, then raises one counter in each record and saves
// all three, over and over; writes one byte to `ready` after its first full round.
[[noreturn]] void SaveForever(const std::string& path, int ready) {
    PrefsOpenResult opened = OpenSqlitePrefs(path);
    if (!opened.Store) _exit(3);
    Random random(11);
    RunContext context;
    Storage::Current().Store = opened.Store.get();
    Storage::Current().Rng = &random;
    for (bool first = true;; first = false) {
        PermanentData& settings = PermanentData::Instance();
        StatisticsData& statistics = StatisticsData::Instance();
        GameData& game = GameData::Instance();
        ++settings.Launch;
        settings.GetDailyDay(int64_t{637186176000000000} + settings.Launch * DateTime::TicksPerDay);
        ++statistics.OneCardPlayCounts;
        ++game.GameStep;
        game.CardRecordList = TurnedDeck(game.GameStep);
        game.StepActionList.assign(static_cast<size_t>(game.GameStep % 300), UserAction{-2, false, false, 3, -1});
        SaveBatch batch; // as the save-all step saves them: together
        settings.Save();
        statistics.Save();
        game.SaveData();
        batch.Commit();
        if (first && write(ready, "x", 1) != 1) _exit(4);
    }
}

struct Counts {
    int32_t Launch = 0, Plays = 0, Steps = 0;
};

TEST(PersistCrash, KilledSaverLeavesEveryRecordReadable) {
    std::string folder = (std::filesystem::temp_directory_path() / "corvella-crash-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::string path = folder + "/prefs.sqlite3";
    Log::SetEcho(false);
    Random delays(std::random_device{}());

    Counts last;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeEnds[0]);
            SaveForever(path, pipeEnds[1]);
        }
        close(pipeEnds[1]);
        char byte = 0;
        const bool saved = read(pipeEnds[0], &byte, 1) == 1;
        close(pipeEnds[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delays.Range(0, 60000)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(saved) << "the child never finished a save (status " << status << ")";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

        PrefsOpenResult opened = OpenSqlitePrefs(path);
        ASSERT_NE(opened.Store, nullptr) << opened.Error;
        RunContext reader; // a fresh start: every record is read from the file
        Storage::Current().Store = opened.Store.get();
        LogCapture log;
        Counts now{PermanentData::Instance().Launch, StatisticsData::Instance().OneCardPlayCounts,
                   GameData::Instance().GameStep};
        EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().Text;
        // The three were saved together, and at least once in this round.
        EXPECT_EQ(now.Launch, now.Plays);
        EXPECT_EQ(now.Plays, now.Steps);
        EXPECT_GT(now.Launch, last.Launch);
        EXPECT_GT(now.Plays, last.Plays);
        EXPECT_GT(now.Steps, last.Steps);
        // The saved game is whole: its lists belong to its own move count.
        const GameData& game = GameData::Instance();
        EXPECT_EQ(game.CardRecordList, TurnedDeck(game.GameStep));
        EXPECT_EQ(game.StepActionList.size(), static_cast<size_t>(game.GameStep % 300));
        last = now;
    }
    Log::SetEcho(true);
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace corvella
