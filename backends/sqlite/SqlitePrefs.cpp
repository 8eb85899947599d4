#include "backends/sqlite/SqlitePrefs.h"
#include "base/Log.h"
#include "engine/Prefs.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvella {

namespace {

// Long enough for another process's commit or checkpoint to finish, short enough that a
// stuck lock shows up as a logged error rather than a hang.
constexpr int BusyTimeoutMs = 5000;

std::string ErrnoText() { return std::strerror(errno); }

// Creates every missing folder above `path` with mode 0700; existing folders are left as
// they are.
bool MakeParentFolders(const std::string& path, std::string& error) {
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    std::filesystem::path partial;
    for (const auto& part : parent) {
        partial /= part;
        if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
            error = "cannot create folder " + partial.string() + ": " + ErrnoText();
            return false;
        }
    }
    return true;
}

// Creates the database file ourselves so it never exists, even for a moment, with the
// umask's wider mode; an existing file readable by others is narrowed to 0600.
bool PrepareFile(const std::string& path, std::string& error) {
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0) {
        error = "cannot open prefs file " + path + ": " + ErrnoText();
        return false;
    }
    bool ok = true;
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        error = "cannot read the mode of prefs file " + path + ": " + ErrnoText();
        ok = false;
    } else if (!S_ISREG(info.st_mode)) {
        error = "prefs file " + path + " is not a regular file";
        ok = false;
    } else if ((info.st_mode & 077) != 0 && fchmod(fd, 0600) != 0) {
        error = "cannot make prefs file " + path + " private: " + ErrnoText();
        ok = false;
    }
    close(fd);
    return ok;
}

// Closes the database once every statement declared after it is finalized.
struct Connection {
    sqlite3* Db = nullptr;
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { sqlite3_close_v2(Db); }
};

class Statement {
public:
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(stmt); }

    int Prepare(sqlite3* db, const char* sql) {
        return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    }
    sqlite3_stmt* Get() const { return stmt; }

private:
    sqlite3_stmt* stmt = nullptr;
};

// One execution of a prepared statement. Resetting on scope exit ends the statement's
// read snapshot, so the next read sees what other connections have committed since.
class StatementRun {
public:
    explicit StatementRun(const Statement& statement) : stmt(statement.Get()) {}
    StatementRun(const StatementRun&) = delete;
    StatementRun& operator=(const StatementRun&) = delete;
    ~StatementRun() {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }

    // The text must outlive the run (bound without a copy).
    bool Bind(int index, const std::string& text) {
        return sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8) == SQLITE_OK;
    }
    int Step() { return sqlite3_step(stmt); }
    std::string ColumnText(int column) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        if (text == nullptr) {
            return {};
        }
        return std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column)));
    }

private:
    sqlite3_stmt* stmt;
};

// Writes go into one transaction that stays open until Flush commits it, so a crash
// between flushes loses only what was written since the last one. The destructor flushes:
// a clean shutdown keeps everything written.
class SqlitePrefs final : public Prefs {
public:
    explicit SqlitePrefs(std::string filePath) : path(std::move(filePath)) {}
    SqlitePrefs(const SqlitePrefs&) = delete;
    SqlitePrefs& operator=(const SqlitePrefs&) = delete;

    ~SqlitePrefs() override {
        if (connection.Db != nullptr && InTransaction()) {
            Flush();
        }
    }

    bool Open(std::string& error) {
        int rc = sqlite3_open_v2(path.c_str(), &connection.Db, SQLITE_OPEN_READWRITE, nullptr);
        if (rc != SQLITE_OK) {
            return Fail(error, "cannot open");
        }
        sqlite3_busy_timeout(connection.Db, BusyTimeoutMs);

        // The first statement reads the header: a file that is not a database fails here.
        Statement journal;
        if (journal.Prepare(connection.Db, "PRAGMA journal_mode=WAL") != SQLITE_OK) {
            return Fail(error, "cannot open");
        }
        {
            StatementRun run(journal);
            if (run.Step() != SQLITE_ROW) {
                return Fail(error, "cannot open");
            }
            if (run.ColumnText(0) != "wal") {
                Log::Warning("prefs database " + path + " runs without a write-ahead log (journal mode " +
                             run.ColumnText(0) + ")");
            }
        }
        if (sqlite3_exec(connection.Db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK ||
            sqlite3_exec(connection.Db, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, value TEXT NOT NULL)",
                         nullptr, nullptr, nullptr) != SQLITE_OK) {
            return Fail(error, "cannot set up");
        }

        struct {
            Statement* Target;
            const char* Sql;
        } const statements[] = {
            {&existsStatement, "SELECT 1 FROM prefs WHERE key = ?1"},
            {&readStatement, "SELECT value FROM prefs WHERE key = ?1"},
            {&writeStatement,
             "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
             "ON CONFLICT (key) DO UPDATE SET value = excluded.value"},
            {&deleteStatement, "DELETE FROM prefs WHERE key = ?1"},
            {&deleteAllStatement, "DELETE FROM prefs"},
            {&beginStatement, "BEGIN IMMEDIATE"},
            {&commitStatement, "COMMIT"},
        };
        for (const auto& statement : statements) {
            if (statement.Target->Prepare(connection.Db, statement.Sql) != SQLITE_OK) {
                return Fail(error, "cannot set up");
            }
        }
        return true;
    }

    bool Exists(const std::string& key) const override {
        StatementRun run(existsStatement);
        int rc = run.Bind(1, key) ? run.Step() : SQLITE_TOOBIG;
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            LogFailure("cannot read \"" + key + "\" from");
        }
        return rc == SQLITE_ROW;
    }

    std::optional<std::string> Read(const std::string& key) const override {
        StatementRun run(readStatement);
        int rc = run.Bind(1, key) ? run.Step() : SQLITE_TOOBIG;
        if (rc == SQLITE_ROW) {
            return run.ColumnText(0);
        }
        if (rc != SQLITE_DONE) {
            LogFailure("cannot read \"" + key + "\" from");
        }
        return std::nullopt;
    }

    void Write(const std::string& key, const std::string& value) override {
        BeginIfNeeded();
        StatementRun run(writeStatement);
        if (!run.Bind(1, key) || !run.Bind(2, value) || run.Step() != SQLITE_DONE) {
            WriteFailed("cannot write \"" + key + "\" to");
        }
    }

    void Delete(const std::string& key) override {
        BeginIfNeeded();
        StatementRun run(deleteStatement);
        if (!run.Bind(1, key) || run.Step() != SQLITE_DONE) {
            WriteFailed("cannot delete \"" + key + "\" from");
        }
    }

    void DeleteAll() override {
        BeginIfNeeded();
        StatementRun run(deleteAllStatement);
        if (run.Step() != SQLITE_DONE) {
            WriteFailed("cannot delete everything from");
        }
    }

    bool Flush() override {
        bool ok = !writeFailed;
        if (writeFailed) {
            Log::Error("earlier changes to prefs database " + path + " were not saved");
            writeFailed = false;
        }
        if (InTransaction()) {
            StatementRun run(commitStatement);
            if (run.Step() != SQLITE_DONE) {
                // A busy commit leaves the transaction open, so the next Flush retries it.
                LogFailure("cannot commit changes to");
                ok = false;
            }
        }
        return ok;
    }

private:
    bool InTransaction() const { return sqlite3_get_autocommit(connection.Db) == 0; }

    bool Fail(std::string& error, const std::string& what) const {
        error = what + " prefs database " + path + ": " +
                (connection.Db != nullptr ? sqlite3_errmsg(connection.Db) : "out of memory");
        return false;
    }

    void LogFailure(const std::string& what) const {
        Log::Error(what + " prefs database " + path + ": " + sqlite3_errmsg(connection.Db));
    }

    void WriteFailed(const std::string& what) {
        LogFailure(what);
        writeFailed = true;
    }

    // When no transaction can be started the change still goes ahead on its own (committed
    // at once), which is better than dropping it.
    void BeginIfNeeded() {
        if (InTransaction()) {
            return;
        }
        StatementRun run(beginStatement);
        if (run.Step() != SQLITE_DONE) {
            LogFailure("cannot start a transaction on");
        }
    }

    std::string path;
    bool writeFailed = false; // a change since the last Flush was lost
    Connection connection;    // declared before the statements so it closes after them
    Statement existsStatement;
    Statement readStatement;
    Statement writeStatement;
    Statement deleteStatement;
    Statement deleteAllStatement;
    Statement beginStatement;
    Statement commitStatement;
};

} // namespace

PrefsOpenResult OpenSqlitePrefs(const std::string& path) {
    PrefsOpenResult result;
    if (!MakeParentFolders(path, result.Error) || !PrepareFile(path, result.Error)) {
        return result;
    }
    auto store = std::make_unique<SqlitePrefs>(path);
    if (store->Open(result.Error)) {
        result.Store = std::move(store);
    }
    return result;
}

std::string DefaultDataDirectory() {
    // Relative values are not valid base directories, so they count as unset.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && dataHome[0] == '/') {
        return std::string(dataHome) + "/corvella";
    }
    std::string home;
    if (const char* homeVariable = std::getenv("HOME"); homeVariable != nullptr && homeVariable[0] != '\0') {
        home = homeVariable;
    } else if (const passwd* user = getpwuid(getuid()); user != nullptr && user->pw_dir != nullptr) {
        home = user->pw_dir;
    }
    return home + "/.local/share/corvella";
}

} // namespace corvella
