// The game over a store that is damaged, cannot be written or is locked by another program:
// what the player sees, what is kept on disk, and what the next start does.

#include "app/ScriptHarness.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <functional>

namespace corvella::testing {
namespace {

// Damages, blocks or locks the game's SQLite file between runs and checks the alert the player
// sees, the bytes left on disk and what the next start loads. Each test lets an undisturbed run
// make the store, spoils it, plays again and, unless the data folder itself was taken away, starts
// once more. In these command lists the answer to state shows the alert and the table, and the
// answer to pause tells whether the save was kept.
const std::vector<std::string> Look = {R"({"cmd":"step","seconds":2})", R"({"cmd":"state"})", R"({"cmd":"pause"})",
                                       R"({"cmd":"quit"})"};
constexpr const char* English = "--language English";
constexpr const char* SetAsideText = "could not be read";
constexpr const char* NotKeptText = "cannot be saved";

// Reads raw bytes, so that a store can be compared before and after a run. A file that cannot be
// opened reads as empty.
std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The visible alert text, or empty when no alert is open.
std::string AlertText(const json& state) {
    // Texts are keyed by the path of their node. The prefix test keeps out a DescText that belongs
    // to some other panel.
    for (const auto& [path, text] : state["texts"].items()) {
        if (path.rfind("AlertPanel/", 0) == 0 && path.find("DescText") != std::string::npos) return text;
    }
    return {};
}

class StoreFaultsScriptTest : public ScriptTest {
protected:
    fs::path Store() const { return folder / "data" / "prefs.sqlite3"; }

    // A first start that deals and saves: the player's data.
    json MakePlayersStore() {
        ScriptRun first = Play({R"({"cmd":"step","seconds":2})", R"({"cmd":"state"})", R"({"cmd":"quit"})"}, English);
        EXPECT_EQ(first.ExitCode, 0) << Stderr();
        return first.Answers.at(1)["state"];
    }

    std::vector<fs::path> SetAsideFiles() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(folder / "data")) {
            // A store in SQLite's write-ahead mode can have a second file beside it, named with
            // -wal at the end. Skipping that one gives a single entry for each store put aside.
            if (entry.path().filename().string().rfind("prefs.sqlite3.unreadable-", 0) == 0 &&
                entry.path().string().find("-wal") == std::string::npos) {
                found.push_back(entry.path());
            }
        }
        return found;
    }
};

// Goes through four kinds of damage, each on a store just made. The damaged bytes are read before
// the game starts, to prove that the copy is exactly that file. The start after that must show no
// alert and add no second copy, so it has to be running on the fresh store.
TEST_F(StoreFaultsScriptTest, UnreadableStoreIsKeptAsideAndTheGameStartsAfresh) {
    struct Case {
        const char* Name;
        std::function<void(const fs::path&)> Damage;
    };
    const std::vector<Case> cases = {
        {"truncated", [](const fs::path& file) { fs::resize_file(file, fs::file_size(file) / 2); }},
        {"garbled",
         [](const fs::path& file) {
             // Opening for both reading and writing keeps the rest of the file. Only the first 64
             // bytes, where SQLite has its header, are replaced.
             std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
             out << std::string(64, '\x5A');
         }},
        {"damaged inner page",
         [](const fs::path& file) {
             std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
             // Bytes 4096 to 8191 are overwritten and the header stays whole, so the file still
             // looks like a database at its start.
             out.seekp(4096);
             out << std::string(4096, '\xA5');
         }},
        {"another program's table",
         [](const fs::path& file) {
             fs::remove(file);
             sqlite3* db = nullptr;
             sqlite3_open(file.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE prefs (k, v); INSERT INTO prefs VALUES (1, 2)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        fs::remove_all(folder / "data");
        MakePlayersStore();
        test.Damage(Store());
        const std::string damaged = Contents(Store());

        ScriptRun damagedStart = Play(Look, English);
        ASSERT_EQ(damagedStart.ExitCode, 0) << Stderr();
        const json& seen = damagedStart.Answers.at(1)["state"];
        EXPECT_NE(AlertText(seen).find(SetAsideText), std::string::npos) << seen["texts"].dump();
        EXPECT_EQ(seen["status"], "Playing") << "a fresh first deal";
        EXPECT_EQ(damagedStart.Answers.at(2)["ok"], true) << "the fresh store saves";
        const std::vector<fs::path> aside = SetAsideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(Contents(aside[0]) == damaged) << "the damaged file is kept as it was";
        EXPECT_NE(Stderr().find(aside[0].string()), std::string::npos) << "the log names the copy";

        ScriptRun next = Play(Look, English);
        const json& after = next.Answers.at(1)["state"];
        EXPECT_EQ(AlertText(after), "") << "told once";
        // The start on the damaged store counted 1 in the fresh one. Had that been lost, this
        // start would say 1 again.
        EXPECT_EQ(after["settings"]["Launch"], 2) << "the fresh store kept the last start";
        EXPECT_EQ(SetAsideFiles().size(), 1u);
    }
}

TEST_F(StoreFaultsScriptTest, StoreThatCannotBeWrittenLetsThePlayerPlayAndSaysSoOnce) {
    struct Case {
        const char* Name;
        std::function<void()> Block;
        // Shell text put in front of the program. Ignoring XFSZ makes a write past the size limit
        // fail instead of killing the process, and exec hands both the ignored signal and the
        // limit on to the program.
        std::string Launcher;
        bool PlayersGameThere; // the store on disk was readable, so the saved game resumes
    };
    const std::vector<Case> cases = {
        {"no place for the store",
         [&] {
             fs::remove_all(folder / "data");
             std::ofstream(folder / "data") << "a file where the folder should be";
         },
         "", false},
        // The file-size limit stands in for a full disk.
        {"full disk", [] {}, "trap '' XFSZ; ulimit -f 8; exec ", true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        fs::remove_all(folder / "data");
        const json saved = MakePlayersStore();
        const std::string before = fs::exists(Store()) ? Contents(Store()) : "";
        test.Block();

        ScriptRun blocked =
            Play({R"({"cmd":"step","seconds":2})", R"({"cmd":"state"})",
                  R"({"cmd":"click","panel":"AlertPanel","index":0})", R"({"cmd":"pause"})", R"({"cmd":"resume"})",
                  R"({"cmd":"step","seconds":1})", R"({"cmd":"state"})", R"({"cmd":"quit"})"},
                 English, test.Launcher);
        ASSERT_EQ(blocked.ExitCode, 0) << Stderr();
        const json& seen = blocked.Answers.at(1)["state"];
        EXPECT_NE(AlertText(seen).find(NotKeptText), std::string::npos) << seen["texts"].dump();
        EXPECT_EQ(seen["status"], "Playing");
        if (test.PlayersGameThere) {
            EXPECT_EQ(seen["piles"], saved["piles"]) << "the player's game is there";
        }
        EXPECT_EQ(blocked.Answers.at(3)["ok"], false) << "a save that was not kept is not reported as done";
        // The click at index 2 closed the alert, and the failed save at pause must not open it
        // again.
        EXPECT_EQ(AlertText(blocked.Answers.at(6)["state"]), "") << "told once";
        EXPECT_EQ(blocked.Answers.at(7)["ok"], false);

        if (test.PlayersGameThere) {
            EXPECT_TRUE(Contents(Store()) == before) << "what was stored is untouched";
            ScriptRun next = Play(Look, English);
            EXPECT_EQ(next.Answers.at(1)["state"]["piles"], saved["piles"]) << "the next start resumes the saved game";
        }
    }
}

TEST_F(StoreFaultsScriptTest, StoreLockedByAnotherProgramDoesNotHoldTheGame) {
    const json saved = MakePlayersStore();
    sqlite3* other = nullptr;
    sqlite3_open(Store().c_str(), &other);
    // The lock is held for the whole of the next run. If it could not be taken, that run would
    // meet no obstacle and the test would prove nothing.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    ScriptRun locked =
        Play({R"({"cmd":"step","seconds":2})", R"({"cmd":"state"})", R"({"cmd":"pause"})", R"({"cmd":"quit"})"},
             English);
    // The lock is released before the assertions, since a failed ASSERT leaves the function at
    // once and would skip the cleanup.
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ASSERT_EQ(locked.ExitCode, 0) << Stderr();
    const json& seen = locked.Answers.at(1)["state"];
    EXPECT_EQ(seen["piles"], saved["piles"]) << "the player's game is read past the lock";
    EXPECT_EQ(locked.Answers.at(2)["ok"], false);
    EXPECT_NE(Stderr().find("locked"), std::string::npos) << "the loss is logged";

    ScriptRun next = Play(Look, English);
    EXPECT_EQ(next.Answers.at(1)["state"]["piles"], saved["piles"]);
    EXPECT_EQ(next.Answers.at(2)["ok"], true);
}

} // namespace
} // namespace corvella::testing
