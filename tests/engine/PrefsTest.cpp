/*
 * Checks the key-value preferences store: first the behaviour the memory and SQLite backends
 * share, then what concerns the SQLite file, such as durability, file modes, damage, locks and
 * blocked paths. A write or delete shows at once in the store that made it, and reaches other
 * connections after a successful flush or on closing. Tests that need a crash, a file-size limit
 * or an independent reader fork a child while the parent has no database open, because a SQLite
 * connection must not be carried across a fork. The last test covers the default data directory.
 */
#include "backends/sqlite/SqlitePrefs.h"
#include "engine/Prefs.h"
#include "testing/MemoryPrefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace corvella {
namespace {

// A fresh folder under the system temporary folder, removed with its contents.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvella-prefs-XXXXXX").string();
        // mkdtemp replaces the X characters in the buffer itself, so the pattern holds the real
        // folder name afterwards.
        if (mkdtemp(pattern.data()) != nullptr) {
            path = pattern;
        }
    }
    ~TempFolder() {
        // The overload with an error code does not throw on a failed removal, which matters in a
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    // A copy would remove the same folder a second time, while the other object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string File(const std::string& name) const { return path + "/" + name; }

private:
    std::string path;
};

// Returns 0 when the path cannot be examined, so a missing file fails the comparison with an
// expected mode. The mask drops the file type and keeps the permission bits together with setuid,
// setgid and sticky.
unsigned ModeOf(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        return 0;
    }
    return info.st_mode & 07777;
}

std::unique_ptr<Prefs> OpenOrFail(const std::string& path) {
    PrefsOpenResult opened = OpenSqlitePrefs(path);
    // An ASSERT would need a void function, so this records a failure and goes on. The caller may
    // get null and has to check before using the store.
    EXPECT_NE(opened.Store, nullptr) << opened.Error;
    return std::move(opened.Store);
}

// ---- Behaviour both backends share ----

struct Backend {
    const char* Name;
    // Gets the test's folder so that a backend with a file can put it there; the memory backend
    // ignores it.
    std::function<std::unique_ptr<Prefs>(const TempFolder&)> Make;
};

// GoogleTest finds this by argument-dependent lookup and prints the backend's name in place of its
// raw bytes.
void PrintTo(const Backend& backend, std::ostream* out) { *out << backend.Name; }

class PrefsBehaviour : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        store = GetParam().Make(folder);
        ASSERT_NE(store, nullptr);
    }

    // Declared before the store, so the store is destroyed first and closes its file before the
    // folder is removed.
    TempFolder folder;
    std::unique_ptr<Prefs> store;
};

TEST_P(PrefsBehaviour, AbsentKeysReadAsMissing) {
    EXPECT_FALSE(store->Exists("Nothing"));
    EXPECT_EQ(store->Read("Nothing"), std::nullopt);
    // Deleting an absent key is no error, and it must not spoil the following flush.
    store->Delete("Nothing");
    EXPECT_TRUE(store->Flush());
    EXPECT_FALSE(store->Exists("Nothing"));
}

TEST_P(PrefsBehaviour, AwkwardKeysAndValuesRoundTrip) {
    // The keys and values hold SQL syntax, placeholders, control characters, bytes that are not
    // valid UTF-8, and a pair of keys that differ in case alone. Text pasted into a statement, or
    // keys compared without case, would show up as a wrong value.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Sound", "1"},
        {"EmptyValue", ""},
        {"", "value under the empty key"},
        {"DailyChallenge/637186176000000000", "QlpoOTFBWSZTWQ+/=="},
        {"'; DROP TABLE prefs; --", "'); DELETE FROM prefs; --"},
        {"Quotes", R"(He said "it's" \"fine\" '')"},
        {"Control", "tab\tcr\rlf\nbell\x07 latin\xc3\xa9 stray\xff\xfe"},
        {"Placeholders ?1 :key @v $x %s", "?2"},
        {"key", "lower"},
        {"Key", "upper"},
        {"Long", std::string(200000, 'L') + "end"},
    };
    for (const auto& [key, value] : cases) {
        store->Write(key, value);
    }
    // Read back only after every write, so keys that collide overwrite each other visibly.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& [key, value] : cases) {
            SCOPED_TRACE("key \"" + key + "\", pass " + std::to_string(pass));
            EXPECT_TRUE(store->Exists(key));
            EXPECT_EQ(store->Read(key), value);
        }
        EXPECT_TRUE(store->Flush());
    }
}

TEST_P(PrefsBehaviour, WriteReplacesTheValue) {
    store->Write("Score", "a longer first value");
    store->Write("Score", "x");
    EXPECT_EQ(store->Read("Score"), "x");
    EXPECT_TRUE(store->Flush());
    // An empty value is still a value: the key exists and reads as an empty string, unlike an
    // absent key.
    store->Write("Score", "");
    EXPECT_EQ(store->Read("Score"), "");
    EXPECT_TRUE(store->Exists("Score"));
}

TEST_P(PrefsBehaviour, DeleteRemovesOnlyThatKey) {
    store->Write("Stats", "1");
    store->Write("Stats/Draw3", "2");
    store->Write("stats", "3");
    // The flush puts the rows into the store first, so the delete has to hide a row that was
    // already saved. The neighbours differ by a suffix or by case, which catches a match by prefix
    // or without case.
    EXPECT_TRUE(store->Flush());
    store->Delete("Stats");
    EXPECT_FALSE(store->Exists("Stats"));
    EXPECT_EQ(store->Read("Stats"), std::nullopt);
    EXPECT_EQ(store->Read("Stats/Draw3"), "2");
    EXPECT_EQ(store->Read("stats"), "3");
    EXPECT_TRUE(store->Flush());
    EXPECT_FALSE(store->Exists("Stats"));
}

TEST_P(PrefsBehaviour, DeleteAllEmptiesTheStoreAndWritingGoesOn) {
    store->Write("Flushed", "1");
    EXPECT_TRUE(store->Flush());
    store->Write("Unflushed", "2");
    // One record is flushed and one still pending, and both must go. The later flush must not
    // bring the first back.
    store->DeleteAll();
    EXPECT_FALSE(store->Exists("Flushed"));
    EXPECT_FALSE(store->Exists("Unflushed"));
    store->Write("After", "3");
    EXPECT_TRUE(store->Flush());
    EXPECT_EQ(store->Read("After"), "3");
    EXPECT_FALSE(store->Exists("Flushed"));
}

// The last argument names each instance. GoogleTest accepts letters, digits and underscores there,
// so a new backend needs a name of that kind.
INSTANTIATE_TEST_SUITE_P(
    Backends, PrefsBehaviour,
    testing::Values(Backend{"Memory", [](const TempFolder&) { return MakeMemoryPrefs(); }},
                    Backend{"Sqlite", [](const TempFolder& folder) { return OpenOrFail(folder.File("prefs.db")); }}),
    [](const testing::TestParamInfo<Backend>& backend) { return std::string(backend.param.Name); });

// ---- The SQLite file ----

// A second process that opens the database afresh for every question. It is forked before
// the test opens the file, so it shares no SQLite state with the test's connection.
class ReaderProcess {
public:
    explicit ReaderProcess(std::string databasePath) {
        int toChild[2];
        int toParent[2];
        if (pipe(toChild) != 0 || pipe(toParent) != 0) {
            return;
        }
        pid = fork();
        if (pid == 0) {
            // The child must drop its copy of the request pipe's write end. While it held that end
            // open, its own read would never see the end of the stream and Serve would not return.
            close(toChild[1]);
            close(toParent[0]);
            Serve(databasePath, toChild[0], toParent[1]);
            // Leaves without running exit handlers or destructors copied from the test process,
            // and without going on into the test body.
            _exit(0);
        }
        close(toChild[0]);
        close(toParent[1]);
        requests = toChild[1];
        answers = toParent[0];
    }
    ~ReaderProcess() {
        // Closing the request pipe comes before the wait: it ends the child's loop in Serve. In
        // the other order waitpid would block for good.
        close(requests);
        close(answers);
        if (pid > 0) {
            waitpid(pid, nullptr, 0);
        }
    }
    ReaderProcess(const ReaderProcess&) = delete;
    ReaderProcess& operator=(const ReaderProcess&) = delete;

    // False when a pipe or the fork failed, as the pid then stays at -1.
    bool Started() const { return pid > 0; }

    // What the other process reads under `key`; "<error: ...>" when it could not open the file.
    std::optional<std::string> Read(const std::string& key) {
        if (!SendText(requests, key)) {
            return "<error: reader gone>";
        }
        char found = 0;
        std::string text;
        if (!ReceiveAll(answers, &found, 1) || !ReceiveText(answers, text)) {
            return "<error: reader gone>";
        }
        if (found == 2) {
            return "<error: " + text + ">";
        }
        return found == 1 ? std::optional<std::string>(text) : std::nullopt;
    }

private:
    static void Serve(const std::string& databasePath, int in, int out) {
        std::string key;
        while (ReceiveText(in, key)) {
            // Opening inside the loop gives each question a new connection, which is closed before
            // the next key is awaited. Nothing held from an earlier answer can hide what is in the
            // file now.
            PrefsOpenResult opened = OpenSqlitePrefs(databasePath);
            char found = 2;
            std::string text = opened.Error;
            if (opened.Store != nullptr) {
                std::optional<std::string> value = opened.Store->Read(key);
                found = value ? 1 : 0;
                text = value.value_or("");
            }
            if (!SendAll(out, &found, 1) || !SendText(out, text)) {
                return;
            }
        }
    }

    // A pipe may accept part of the data, so the loop goes on from where the last write stopped. A
    // size of 0 succeeds without a write, which lets empty texts through.
    static bool SendAll(int fd, const void* data, size_t size) {
        const char* bytes = static_cast<const char*>(data);
        while (size > 0) {
            ssize_t sent = write(fd, bytes, size);
            if (sent <= 0) {
                return false;
            }
            bytes += sent;
            size -= static_cast<size_t>(sent);
        }
        return true;
    }
    static bool ReceiveAll(int fd, void* data, size_t size) {
        char* bytes = static_cast<char*>(data);
        while (size > 0) {
            ssize_t got = read(fd, bytes, size);
            // Zero means that the other end was closed. It counts as failure even when part of the
            // data has arrived.
            if (got <= 0) {
                return false;
            }
            bytes += got;
            size -= static_cast<size_t>(got);
        }
        return true;
    }
    // Sends a 32-bit length and then the bytes, so "Coins" travels as 4 + 5 = 9 bytes. The length
    // is in the machine's own byte order, which suits two processes on one machine.
    static bool SendText(int fd, const std::string& text) {
        uint32_t size = static_cast<uint32_t>(text.size());
        return SendAll(fd, &size, sizeof size) && SendAll(fd, text.data(), text.size());
    }
    static bool ReceiveText(int fd, std::string& text) {
        uint32_t size = 0;
        if (!ReceiveAll(fd, &size, sizeof size)) {
            return false;
        }
        text.assign(size, '\0');
        return ReceiveAll(fd, text.data(), size);
    }

    pid_t pid = -1;
    int requests = -1;
    int answers = -1;
};

class SqlitePrefsTest : public testing::Test {
protected:
    TempFolder folder;
    // Built from the folder, so it must stay declared after it.
    std::string path = folder.File("prefs.db");
};

TEST_F(SqlitePrefsTest, ReopenSeesFlushedDataAndClosingFlushes) {
    {
        auto store = OpenOrFail(path);
        ASSERT_NE(store, nullptr);
        store->Write("'; DROP TABLE prefs; --", "still here");
        store->Write("Gone", "x");
        ASSERT_TRUE(store->Flush());
        // These two changes come after the flush, so it is the closing at the end of the block
        // that has to save them.
        store->Write("WrittenBeforeClose", "kept");
        store->Delete("Gone");
    }
    auto store = OpenOrFail(path);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->Read("'; DROP TABLE prefs; --"), "still here");
    EXPECT_EQ(store->Read("WrittenBeforeClose"), "kept");
    EXPECT_FALSE(store->Exists("Gone"));
}

TEST_F(SqlitePrefsTest, KilledProcessKeepsTheLastFlushedState) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child reports through exit codes, since a failed assertion here would be recorded in
        // its own copy of the test and be lost.
        PrefsOpenResult opened = OpenSqlitePrefs(path);
        if (opened.Store == nullptr) {
            _exit(2);
        }
        opened.Store->Write("Stats", "flushed");
        opened.Store->Write("Deleted later", "flushed");
        if (!opened.Store->Flush()) {
            _exit(3);
        }
        opened.Store->Write("Stats", "unflushed");
        opened.Store->Write("Lost", "unflushed");
        opened.Store->Delete("Deleted later");
        // SIGKILL cannot be caught and runs no destructor, so the flush on closing does not
        // happen. The unflushed write, new key and delete must all be gone afterwards.
        kill(getpid(), SIGKILL);
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);

    auto store = OpenOrFail(path);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->Read("Stats"), "flushed");
    EXPECT_EQ(store->Read("Deleted later"), "flushed");
    EXPECT_FALSE(store->Exists("Lost"));
}

TEST_F(SqlitePrefsTest, SecondProcessSeesOnlyFlushedData) {
    // Has to come before the store is opened, as the constructor forks.
    ReaderProcess reader(path);
    ASSERT_TRUE(reader.Started());
    auto store = OpenOrFail(path);
    ASSERT_NE(store, nullptr);

    store->Write("Coins", "1");
    ASSERT_TRUE(store->Flush());
    EXPECT_EQ(reader.Read("Coins"), "1");

    store->Write("Coins", "2");
    store->Write("Streak", "3");
    // The reader still gets the old value, while the writing store already sees its own change.
    EXPECT_EQ(reader.Read("Coins"), "1");
    EXPECT_EQ(reader.Read("Streak"), std::nullopt);
    EXPECT_EQ(store->Read("Coins"), "2");

    ASSERT_TRUE(store->Flush());
    EXPECT_EQ(reader.Read("Coins"), "2");
    EXPECT_EQ(reader.Read("Streak"), "3");
}

TEST_F(SqlitePrefsTest, FileAndNewFoldersArePrivateWhateverTheUmask) {
    std::string nested = folder.File("made/for/us/prefs.db");
    // With no umask the modes are entirely those the store asks for. The umask belongs to the
    // whole process, so it is put back before an assertion can leave the test.
    mode_t previous = umask(0);
    auto store = OpenOrFail(nested);
    umask(previous);
    ASSERT_NE(store, nullptr);
    store->Write("Secret", "1");
    ASSERT_TRUE(store->Flush());

    EXPECT_EQ(ModeOf(nested), 0600u);
    // Checked while the store is open, because SQLite normally deletes the log when the last
    // connection closes.
    EXPECT_EQ(ModeOf(nested + "-wal"), 0600u); // the log holds the same data
    EXPECT_EQ(ModeOf(folder.File("made")), 0700u);
    EXPECT_EQ(ModeOf(folder.File("made/for/us")), 0700u);
}

TEST_F(SqlitePrefsTest, ExistingWideFileIsNarrowed) {
    std::ofstream(path).close();
    // The mode is set explicitly, as that of a newly created file depends on the umask. The file
    // has zero bytes, which SQLite takes for an empty database.
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    auto store = OpenOrFail(path);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(ModeOf(path), 0600u);
}

// ---- Damaged, unwritable and locked files ----

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Overwrite(const std::string& path, const std::string& bytes, std::streamoff at = 0) {
    // Opening for both reading and writing keeps the existing content and needs the file to exist.
    // Bytes are replaced in place, and the length stays the same as long as they end within the
    // file.
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(at);
    file << bytes;
}

// Runs SQL on the file through a connection of its own.
int Sql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open(path.c_str(), &db);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    // SQLite usually hands out a connection even when opening fails, so it is closed on both
    // paths.
    sqlite3_close(db);
    return rc;
}

// A store of ours with a few records in it, closed.
void MakeStore(const std::string& path, int rows = 3) {
    auto store = OpenOrFail(path);
    for (int i = 0; i < rows; ++i)
        store->Write("Record" + std::to_string(i), std::string(3000, static_cast<char>('a' + i % 26)));
    ASSERT_TRUE(store->Flush());
}

TEST_F(SqlitePrefsTest, UnreadableFileIsSetAsideAndAFreshStoreMade) {
    struct Case {
        const char* Name;
        std::function<void(const std::string&)> Damage;
    };
    const std::vector<Case> cases = {
        {"garbage", [](const std::string& file) { std::ofstream(file, std::ios::binary) << std::string(4096, '#'); }},
        {"truncated",
         [](const std::string& file) {
             MakeStore(file, 12);
             std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
         }},
        {"another program's table", [](const std::string& file) { Sql(file, "CREATE TABLE prefs (k, v)"); }},
        {"damaged inner page",
         [](const std::string& file) {
             MakeStore(file, 12);
             Overwrite(file, std::string(4096, '\xA5'), 4096); // the second page: the table's root
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        TempFolder place;
        const std::string file = place.File("prefs.db");
        test.Damage(file);
        // Read before the store opens the file, as opening is what moves the damaged one aside.
        const std::string damaged = Contents(file);

        PrefsOpenResult opened = OpenSqlitePrefs(file);
        // The store and the error are both filled here: a non-empty error does not mean that there
        // is no store.
        ASSERT_NE(opened.Store, nullptr);
        EXPECT_NE(opened.Error.find(file), std::string::npos) << opened.Error;
        const std::string aside = opened.Store->SetAsidePath();
        ASSERT_NE(aside, "");
        // Compared inside EXPECT_TRUE, so a mismatch does not print kilobytes of binary data.
        EXPECT_TRUE(Contents(aside) == damaged) << "the damaged file is kept as it was";
        EXPECT_NE(opened.Error.find(aside), std::string::npos) << opened.Error;

        EXPECT_TRUE(opened.Store->Durable());
        opened.Store->Write("Fresh", "1");
        EXPECT_TRUE(opened.Store->Flush());
        opened.Store.reset();
        PrefsOpenResult again = OpenSqlitePrefs(file);
        // An empty error and no set-aside path on the second opening show that the recovery
        // happened once and left a sound file behind.
        EXPECT_EQ(again.Error, "");
        EXPECT_EQ(again.Store->SetAsidePath(), "") << "a fresh store opens cleanly";
        EXPECT_EQ(again.Store->Read("Fresh"), "1");
    }
}

TEST_F(SqlitePrefsTest, RowsOfADamagedFileThatStillReadGoIntoTheFreshOne) {
    {
        auto store = OpenOrFail(path);
        for (int i = 0; i < 300; ++i) store->Write("Row" + std::to_string(i), std::string(100, 'r'));
        ASSERT_TRUE(store->Flush());
    }
    const auto size = static_cast<std::streamoff>(std::filesystem::file_size(path));
    Overwrite(path, std::string(4096, '\xA5'), size - 4096); // the last page
    PrefsOpenResult opened = OpenSqlitePrefs(path);
    ASSERT_NE(opened.Store->SetAsidePath(), "");
    int kept = 0;
    for (int i = 0; i < 300; ++i) {
        std::optional<std::string> row = opened.Store->Read("Row" + std::to_string(i));
        if (!row) continue;
        // A row may be missing, but one that is there must be whole.
        EXPECT_EQ(*row, std::string(100, 'r'));
        ++kept;
    }
    // A 4096-byte page holds at most 40 values of 100 bytes, so half of the 300 rows is a loose
    // bound.
    EXPECT_GE(kept, 150) << "one damaged page loses at most what it held";
    opened.Store.reset();
    auto fresh = OpenOrFail(path);
    int reopened = 0;
    for (int i = 0; i < 300; ++i) reopened += fresh->Exists("Row" + std::to_string(i)) ? 1 : 0;
    // The count is taken again through a new connection, so rows held in memory alone would not
    // pass.
    EXPECT_EQ(reopened, kept) << "what was kept is in the fresh file";
}

TEST_F(SqlitePrefsTest, UnwritablePlaceKeepsThisRunsWritesAndTriesAgainAtEachFlush) {
    struct Case {
        const char* Name;
        std::string Path;
        std::function<void()> Block;
        std::function<void()> Unblock;
    };
    const std::string blocker = folder.File("plain");
    const std::vector<Case> cases = {
        {"a file where the folder should be", folder.File("plain/prefs.db"), [&] { std::ofstream(blocker) << "x"; },
         [&] { std::filesystem::remove(blocker); }},
        {"a folder where the file should be", folder.File("folder.db"),
         [&] { std::filesystem::create_directory(folder.File("folder.db")); },
         [&] { std::filesystem::remove(folder.File("folder.db")); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        test.Block();
        PrefsOpenResult opened = OpenSqlitePrefs(test.Path);
        ASSERT_NE(opened.Store, nullptr);
        Prefs& store = *opened.Store;
        // Looks for the parent folder's path in the message: the blocking file in the first case,
        // the temporary folder in the second.
        EXPECT_NE(opened.Error.find(test.Path.substr(0, test.Path.rfind('/'))), std::string::npos) << opened.Error;
        EXPECT_FALSE(store.Durable());
        EXPECT_EQ(store.SetAsidePath(), "") << "what is in the way is not ours to move";

        store.Write("Stats", "1");
        EXPECT_EQ(store.Read("Stats"), "1");
        EXPECT_FALSE(store.Flush());
        EXPECT_FALSE(store.Durable());

        test.Unblock();
        store.Write("Game", "2");
        // This flush has to save Game and also Stats, which the failed flush left pending. In the
        // first case the missing folder must be created as well.
        EXPECT_TRUE(store.Flush());
        EXPECT_TRUE(store.Durable());
        opened.Store.reset();
        auto reopened = OpenOrFail(test.Path);
        EXPECT_EQ(reopened->Read("Stats"), "1");
        EXPECT_EQ(reopened->Read("Game"), "2");
    }
}

TEST_F(SqlitePrefsTest, ReadOnlyFolderStillGivesThePlayersData) {
    if (geteuid() == 0) GTEST_SKIP() << "folder permissions do not bind root";
    MakeStore(path);
    // Mode 0500 lets the owner list and enter the folder but create nothing in it. The existing
    // records can be read, yet the store is not durable.
    ASSERT_EQ(chmod(folder.File("").c_str(), 0500), 0);
    PrefsOpenResult opened = OpenSqlitePrefs(path);
    Prefs& store = *opened.Store;
    EXPECT_FALSE(store.Durable());
    EXPECT_EQ(store.Read("Record1"), std::string(3000, 'b'));
    store.Write("Record1", "changed");
    EXPECT_FALSE(store.Flush());

    // The mode must be restored for the retry, and also so that the temporary folder can be
    // emptied at the end.
    ASSERT_EQ(chmod(folder.File("").c_str(), 0700), 0);
    EXPECT_TRUE(store.Flush());
    opened.Store.reset();
    EXPECT_EQ(OpenOrFail(path)->Read("Record1"), "changed");
}

TEST_F(SqlitePrefsTest, FullDiskKeepsTheChangesForTheNextFlush) {
    MakeStore(path);
    // The file-size limit stands in for a full disk; it binds root too. A child process
    // takes it, so the test's own files are not limited.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Writing past the limit raises this signal, which ends the process by default. When it is
        // ignored, the write fails with an error that the store can handle.
        signal(SIGXFSZ, SIG_IGN);
        auto store = OpenSqlitePrefs(path).Store;
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        const rlimit original = limit;
        // Lowers the soft limit alone. The hard limit stays, which is what allows the original to
        // be set again below.
        limit.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &limit);
        store->Write("Big", std::string(200000, 'z'));
        if (store->Flush() || store->Durable()) _exit(2);
        if (store->Read("Big")->size() != 200000) _exit(3);
        setrlimit(RLIMIT_FSIZE, &original);
        if (!store->Flush() || !store->Durable()) _exit(4);
        // Skips the store's destructor, so what the parent finds was saved by the second flush and
        // not on closing.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    auto store = OpenOrFail(path);
    EXPECT_EQ(store->Read("Big"), std::string(200000, 'z'));
    EXPECT_EQ(store->Read("Record0"), std::string(3000, 'a'));
}

// Another connection holding the write lock, as another program would.
class Locker {
public:
    explicit Locker(const std::string& path, const char* lockSql = "BEGIN EXCLUSIVE") {
        sqlite3_open(path.c_str(), &db);
        rc = sqlite3_exec(db, lockSql, nullptr, nullptr, nullptr);
    }
    ~Locker() { sqlite3_close(db); }
    bool Locked() const { return rc == SQLITE_OK; }
    void Release() { sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr); }

private:
    sqlite3* db = nullptr;
    int rc = SQLITE_ERROR;
};

TEST_F(SqlitePrefsTest, LockedFileIsRetriedAtTheNextFlushAndAtClosing) {
    auto store = OpenOrFail(path);
    store->Write("Stats", "1");
    ASSERT_TRUE(store->Flush());
    {
        Locker other(path);
        ASSERT_TRUE(other.Locked());
        store->Write("Stats", "2");
        EXPECT_FALSE(store->Flush());
        EXPECT_FALSE(store->Durable());
        EXPECT_EQ(store->Read("Stats"), "2");
    }
    // The block's end has released the lock, and the same store must now save the change it kept.
    EXPECT_TRUE(store->Flush());
    EXPECT_EQ(OpenOrFail(path)->Read("Stats"), "2");

    // Closing waits a little for the lock to go.
    auto other = std::make_unique<Locker>(path);
    ASSERT_TRUE(other->Locked());
    store->Write("Stats", "3");
    // The lock goes after 150 ms on another thread while this one is inside the store's closing.
    // An attempt that gave up at once would lose the "3".
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        other->Release();
    });
    store.reset();
    // Joined before the locker is destroyed, because the thread still uses it.
    release.join();
    other.reset();
    EXPECT_EQ(OpenOrFail(path)->Read("Stats"), "3");
}

TEST_F(SqlitePrefsTest, FileLockedAtStartIsLeftAlone) {
    MakeStore(path);
    // An exclusive-mode writer keeps even readers out.
    auto other = std::make_unique<Locker>(path, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE");
    ASSERT_TRUE(other->Locked());
    PrefsOpenResult opened = OpenSqlitePrefs(path);
    EXPECT_NE(opened.Error.find("in use"), std::string::npos) << opened.Error;
    Prefs& store = *opened.Store;
    EXPECT_FALSE(store.Durable());
    // The old record exists in the file but could not be read, so for this run it counts as
    // absent.
    EXPECT_FALSE(store.Exists("Record0"));
    store.Write("Record0", "this run's fresh record");
    EXPECT_FALSE(store.Flush());
    other.reset();
    // The lock is gone by now, so it is no longer what stops the flush. Saving would replace an
    // old Record0 that this store never saw, and neither this flush nor the closing may do that.
    EXPECT_FALSE(store.Flush()) << "the records it could not read are never written over";
    opened.Store.reset();
    EXPECT_EQ(OpenOrFail(path)->Read("Record0"), std::string(3000, 'a'));
}

// Saves the named variables on construction and puts them back on destruction, so a test that
// changes them leaves no trace for later ones.
class SavedEnvironment {
public:
    explicit SavedEnvironment(std::vector<std::string> variableNames) : names(std::move(variableNames)) {
        for (const std::string& name : names) {
            const char* value = std::getenv(name.c_str());
            // Copied, because the pointer from getenv may not survive a later change to the
            // environment. An unset variable is kept apart from an empty one, so that it can be
            // unset again.
            saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    ~SavedEnvironment() {
        for (size_t i = 0; i < names.size(); ++i) {
            Set(names[i], saved[i]);
        }
    }
    static void Set(const std::string& name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name.c_str(), value->c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }

private:
    std::vector<std::string> names;
    std::vector<std::optional<std::string>> saved;
};

TEST(DefaultDataDirectory, FollowsXdgDataHomeThenHome) {
    SavedEnvironment saved({"XDG_DATA_HOME", "HOME"});
    struct Case {
        std::optional<std::string> DataHome;
        std::string Expected;
    };
    // An empty or relative XDG_DATA_HOME is treated as if it were unset, and the path then comes
    // from HOME.
    const Case cases[] = {
        {"/data/home", "/data/home/corvella"},
        {std::nullopt, "/home/player/.local/share/corvella"},
        {"", "/home/player/.local/share/corvella"},
        {"relative/data", "/home/player/.local/share/corvella"},
    };
    SavedEnvironment::Set("HOME", "/home/player");
    for (const Case& test : cases) {
        SCOPED_TRACE(test.DataHome.value_or("(unset)"));
        SavedEnvironment::Set("XDG_DATA_HOME", test.DataHome);
        EXPECT_EQ(DefaultDataDirectory(), test.Expected);
    }
}

} // namespace
} // namespace corvella
