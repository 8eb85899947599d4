#include "backends/sqlite/SqlitePrefs.h"
#include "base/Log.h"
#include "engine/Prefs.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <pwd.h>
#include <set>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvella {

namespace {

// A save made during play waits no longer than this for another program's lock: the frame
// goes on and the changes are tried again at the next save.
constexpr int SaveWaitMs = 4;
// Reading the store at start, and the last save before the program ends, may wait this long.
constexpr int LongWaitMs = 1000;

using Values = std::map<std::string, std::string>;

enum class Trouble { None, Busy, Damaged, Unusable };

Trouble TroubleOf(int rc) {
    switch (rc & 0xff) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE: return Trouble::None;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return Trouble::Busy;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_ERROR: // the file is a database, but its table is not ours
        return Trouble::Damaged;
    default: return Trouble::Unusable;
    }
}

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

// A regular file with something in it: data that must not be written over unread.
bool FileHoldsData(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
}

// The path as an SQLite URI path: everything but unreserved characters and "/" escaped.
std::string UriPath(const std::string& path) {
    std::string uri;
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    return uri;
}

// "<path>.unreadable-20261225-184500", with a counter when that name is taken.
std::string SetAsideName(const std::string& path) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string name = path + ".unreadable-" + stamp;
    struct stat info {};
    for (int n = 2; lstat(name.c_str(), &info) == 0; ++n) {
        name = path + ".unreadable-" + stamp + "-" + std::to_string(n);
    }
    return name;
}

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

// One execution of a prepared statement, reset on scope exit.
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
        if (text == nullptr) return {};
        return std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column)));
    }

private:
    sqlite3_stmt* stmt;
};

// One connection to the file, checked to be a store of ours, with its statements.
class Database {
public:
    Database() = default;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // SQLITE_OK, or the code of what failed. Nothing on disk changes before the file is known
    // to be a store of ours, and a read-only connection changes nothing at all.
    int Open(const std::string& path, bool readOnly, int waitMs) {
        int rc = readOnly ? OpenReadOnly(path) : sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        if (rc != SQLITE_OK) return rc;
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, waitMs);
        // Reading the header and every page: a file that is not a database, or is damaged
        // inside, fails here.
        if ((rc = CheckPages()) != SQLITE_OK || (rc = CheckTable()) != SQLITE_OK) return rc;
        if (!readOnly) {
            Statement journal;
            if ((rc = journal.Prepare(db, "PRAGMA journal_mode=WAL")) != SQLITE_OK) return rc;
            StatementRun run(journal);
            if ((rc = run.Step()) != SQLITE_ROW) return rc;
            if (run.ColumnText(0) != "wal") {
                Log::Warning("prefs database " + path + " runs without a write-ahead log (journal mode " +
                             run.ColumnText(0) + ")");
            }
            if ((rc = Exec("PRAGMA synchronous=FULL")) != SQLITE_OK ||
                (rc = Exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, value TEXT NOT NULL)")) !=
                    SQLITE_OK) {
                return rc;
            }
        }
        return PrepareStatements(readOnly);
    }

    // The rows of a damaged file that still read, looked for without the checks of Open and
    // without changing anything. The records check their own values when they are read.
    static void Salvage(const std::string& path, Values& into) {
        Database damaged;
        if (damaged.OpenReadOnly(path) != SQLITE_OK ||
            damaged.loadStatement.Prepare(damaged.db, "SELECT key, value FROM prefs") != SQLITE_OK) {
            return;
        }
        damaged.LoadAll(into);
    }

    // Every row into `into`; the rows read before a failure stay there.
    int LoadAll(Values& into) {
        StatementRun run(loadStatement);
        int rc;
        while ((rc = run.Step()) == SQLITE_ROW) into[run.ColumnText(0)] = run.ColumnText(1);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    // One transaction: everything cleared first when asked, then each changed key written
    // from `values` (or deleted when it is not there). Nothing changes on failure.
    int Commit(const Values& values, const std::set<std::string>& changed, bool clearAll, int waitMs) {
        sqlite3_busy_timeout(db, waitMs);
        int rc = Run(beginStatement);
        if (rc != SQLITE_DONE) return rc;
        if (clearAll) rc = Run(deleteAllStatement);
        for (auto key = changed.begin(); key != changed.end() && rc == SQLITE_DONE; ++key) {
            auto value = values.find(*key);
            StatementRun run(value != values.end() ? writeStatement : deleteStatement);
            rc =
                run.Bind(1, *key) && (value == values.end() || run.Bind(2, value->second)) ? run.Step() : SQLITE_TOOBIG;
        }
        if (rc == SQLITE_DONE) rc = Run(commitStatement);
        if (rc == SQLITE_DONE) return SQLITE_OK;
        if (sqlite3_get_autocommit(db) == 0) Exec("ROLLBACK");
        return rc;
    }

    std::string Message() const {
        if (!failure.empty()) return failure;
        return db != nullptr ? sqlite3_errmsg(db) : "out of memory";
    }

private:
    int OpenReadOnly(const std::string& path) {
        // A store in write-ahead mode needs its shared-memory file to be read; where even that
        // cannot be made (a read-only folder), the main file is read as it is.
        const std::string uri = "file:" + UriPath(path);
        const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
        int rc = sqlite3_open_v2((uri + "?mode=ro").c_str(), &db, flags, nullptr);
        if (rc == SQLITE_OK && (rc = Exec("SELECT count(*) FROM sqlite_schema")) == SQLITE_OK) return rc;
        sqlite3_close_v2(db);
        db = nullptr;
        return sqlite3_open_v2((uri + "?immutable=1").c_str(), &db, flags, nullptr);
    }

    // Every page of the small file is looked at once, so damage inside shows at start
    // rather than as failed saves later.
    int CheckPages() {
        Statement check;
        int rc = check.Prepare(db, "PRAGMA quick_check");
        if (rc != SQLITE_OK) return rc;
        StatementRun run(check);
        if ((rc = run.Step()) != SQLITE_ROW) return rc;
        if (run.ColumnText(0) == "ok") return SQLITE_OK;
        failure = "damaged inside: " + run.ColumnText(0);
        std::replace(failure.begin(), failure.end(), '\n', ' ');
        return SQLITE_CORRUPT;
    }

    // A table of our name must have our shape: another program's file is not written to.
    int CheckTable() {
        Statement shape;
        int rc = shape.Prepare(db, "SELECT 1 FROM sqlite_schema WHERE name = 'prefs'");
        if (rc != SQLITE_OK) return rc;
        StatementRun run(shape);
        if ((rc = run.Step()) != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_OK : rc;
        Statement probe;
        return probe.Prepare(db,
                             "INSERT INTO prefs (key, value) VALUES ('', '') "
                             "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
    }

    int PrepareStatements(bool readOnly) {
        if (readOnly) return loadStatement.Prepare(db, "SELECT key, value FROM prefs");
        struct {
            Statement* Target;
            const char* Sql;
        } const statements[] = {
            {&loadStatement, "SELECT key, value FROM prefs"},
            {&writeStatement,
             "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
             "ON CONFLICT (key) DO UPDATE SET value = excluded.value"},
            {&deleteStatement, "DELETE FROM prefs WHERE key = ?1"},
            {&deleteAllStatement, "DELETE FROM prefs"},
            {&beginStatement, "BEGIN IMMEDIATE"},
            {&commitStatement, "COMMIT"},
        };
        for (const auto& statement : statements) {
            if (int rc = statement.Target->Prepare(db, statement.Sql); rc != SQLITE_OK) return rc;
        }
        return SQLITE_OK;
    }

    int Exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
    static int Run(const Statement& statement) { return StatementRun(statement).Step(); }

    // Declared before the statements, so it closes after they are finalized.
    struct Connection {
        sqlite3* Db = nullptr;
        ~Connection() { sqlite3_close_v2(Db); }
    } connection;
    sqlite3*& db = connection.Db;
    std::string failure; // what a check found, where SQLite's own message says nothing
    Statement loadStatement;
    Statement writeStatement;
    Statement deleteStatement;
    Statement deleteAllStatement;
    Statement beginStatement;
    Statement commitStatement;
};

// Everything stored is read into memory at start, so reads never touch the file. Writes
// collect in memory and reach the file together at Flush, in one transaction: a crash
// between flushes loses only what was written since the last one, and a flush that fails
// (another program's lock, a full disk, a file that went bad) keeps its changes for the next.
class SqlitePrefs final : public Prefs {
public:
    explicit SqlitePrefs(std::string filePath) : path(std::move(filePath)) {}
    SqlitePrefs(const SqlitePrefs&) = delete;
    SqlitePrefs& operator=(const SqlitePrefs&) = delete;

    // A clean end keeps everything written, waiting up to a second for a lock to clear.
    ~SqlitePrefs() override {
        if (HasChanges() && !Save(LongWaitMs)) {
            Log::Error(std::to_string(changed.size()) + " changes to prefs database " + path + " were lost");
        }
    }

    // Reads the file, setting aside one that is not a readable store of ours. Returns what
    // went wrong (already logged); empty when nothing did.
    std::string Open() {
        std::string problem;
        if (!MakeParentFolders(path, problem) || !PrepareFile(path, problem)) {
            durable = false;
            ReadWhatCanBeRead();
            return Report(problem, "; progress is not being kept");
        }
        auto database = std::make_unique<Database>();
        int rc = database->Open(path, /*readOnly=*/false, LongWaitMs);
        if (rc == SQLITE_OK) rc = database->LoadAll(values);
        switch (TroubleOf(rc)) {
        case Trouble::None: db = std::move(database); return {};
        case Trouble::Busy:
            // Saving this run's fresh records would write over the player's real ones.
            values.clear();
            handsOff = true;
            durable = false;
            return Report("prefs database " + path + " is in use by another program (" + database->Message() +
                          "); it is left as it is and this run's progress is not kept");
        case Trouble::Damaged: {
            problem = "prefs database " + path + " cannot be read (" + database->Message() + ")";
            database.reset();
            Database::Salvage(path, values);
            if (!SetAsideAndStartAfresh(problem)) return Report(problem);
            if (!values.empty()) problem += " (" + std::to_string(values.size()) + " records could still be read)";
            Log::Error(problem);
            // What could still be read goes into the fresh file at once.
            for (const auto& [key, value] : values) changed.insert(key);
            Save(LongWaitMs);
            return problem;
        }
        case Trouble::Unusable:
            problem = "cannot use prefs database " + path + " (" + database->Message() + ")";
            database.reset();
            durable = false;
            ReadWhatCanBeRead();
            return Report(problem, "; progress is not being kept");
        }
        return {};
    }

    bool Exists(const std::string& key) const override { return values.count(key) != 0; }

    std::optional<std::string> Read(const std::string& key) const override {
        auto found = values.find(key);
        if (found == values.end()) return std::nullopt;
        return found->second;
    }

    void Write(const std::string& key, const std::string& value) override {
        values[key] = value;
        changed.insert(key);
    }

    void Delete(const std::string& key) override {
        values.erase(key);
        changed.insert(key);
    }

    void DeleteAll() override {
        values.clear();
        changed.clear();
        clearAll = true;
    }

    // A lock found a moment ago is still there: the saves right after it (the other records of
    // the same save-all step) do not wait for it again.
    bool Flush() override {
        const bool justBusy = lockedAt && std::chrono::steady_clock::now() - *lockedAt < std::chrono::milliseconds(100);
        return Save(justBusy ? 0 : SaveWaitMs);
    }
    bool Durable() const override { return durable; }
    std::string SetAsidePath() const override { return setAside; }

private:
    bool HasChanges() const { return clearAll || !changed.empty(); }

    bool Save(int waitMs) {
        if (handsOff) {
            durable = false;
            return !HasChanges() || Failed("prefs database " + path + " could not be read at start and is left alone");
        }
        if (!db && !Connect()) return false;
        if (!HasChanges()) return Succeeded();
        int rc = db->Commit(values, changed, clearAll, waitMs);
        if (TroubleOf(rc) == Trouble::Damaged) {
            // The file went bad under us; everything this run knows goes into a fresh one.
            std::string problem = "prefs database " + path + " cannot be written (" + db->Message() + ")";
            db.reset();
            if (!SetAsideAndStartAfresh(problem)) return Failed(problem);
            Log::Error(problem);
            MarkEverythingChanged();
            rc = db->Commit(values, changed, clearAll, waitMs);
        }
        if (rc == SQLITE_OK) {
            changed.clear();
            clearAll = false;
            lockedAt.reset();
            return Succeeded();
        }
        std::string problem = "cannot save to prefs database " + path + " (" + db->Message() + ")";
        // A lock passes; anything else is looked at afresh at the next save.
        if (TroubleOf(rc) == Trouble::Busy) lockedAt = std::chrono::steady_clock::now();
        else db.reset();
        return Failed(problem);
    }

    // Opens the file again for writing after it could not be used.
    bool Connect() {
        std::string problem;
        if (!MakeParentFolders(path, problem) || !PrepareFile(path, problem)) return Failed(problem);
        auto database = std::make_unique<Database>();
        int rc = database->Open(path, /*readOnly=*/false, SaveWaitMs);
        if (rc == SQLITE_OK) {
            db = std::move(database);
            return true;
        }
        problem = "cannot use prefs database " + path + " (" + database->Message() + ")";
        if (TroubleOf(rc) != Trouble::Damaged) return Failed(problem);
        database.reset();
        if (!SetAsideAndStartAfresh(problem)) return Failed(problem);
        Log::Error(problem);
        MarkEverythingChanged();
        return true;
    }

    // Renames the unreadable file (and its log) aside for recovery and opens a fresh one in
    // its place. On failure the file is left alone for the run, and `problem` says why.
    bool SetAsideAndStartAfresh(std::string& problem) {
        const std::string aside = SetAsideName(path);
        if (rename(path.c_str(), aside.c_str()) != 0) {
            problem += "; it cannot be set aside (" + ErrnoText() + ") and is left as it is";
            handsOff = true;
            durable = false;
            return false;
        }
        rename((path + "-wal").c_str(), (aside + "-wal").c_str());
        unlink((path + "-shm").c_str());
        setAside = aside;
        problem += "; it was kept as " + aside + " and a fresh one made";

        std::string error;
        auto database = std::make_unique<Database>();
        if (!PrepareFile(path, error) || database->Open(path, /*readOnly=*/false, LongWaitMs) != SQLITE_OK) {
            problem += ", but the fresh one cannot be used (" + (error.empty() ? database->Message() : error) + ")";
            durable = false;
            return false;
        }
        db = std::move(database);
        return true;
    }

    // A file this run cannot write may still be read, so the player's data is there to play
    // with (and is what later saves build on). One that cannot be read is not written either.
    void ReadWhatCanBeRead() {
        if (!FileHoldsData(path)) return;
        Database reader;
        if (reader.Open(path, /*readOnly=*/true, LongWaitMs) == SQLITE_OK && reader.LoadAll(values) == SQLITE_OK) {
            return;
        }
        values.clear();
        handsOff = true;
    }

    void MarkEverythingChanged() {
        clearAll = true;
        for (const auto& [key, value] : values) changed.insert(key);
    }

    bool Succeeded() {
        if (!durable && !lastProblem.empty()) Log::Info("prefs database " + path + " is saving again");
        durable = true;
        lastProblem.clear();
        return true;
    }

    // One log line per new problem, not one per save while it lasts.
    bool Failed(const std::string& problem) {
        if (problem != lastProblem) {
            Log::Error(problem + "; what was written is kept for the next save");
        }
        lastProblem = problem;
        durable = false;
        return false;
    }

    // Logs what went wrong at opening; a save that fails the same way later says nothing new.
    std::string Report(const std::string& problem, const std::string& consequence = "") {
        Log::Error(problem + consequence);
        lastProblem = problem;
        return problem + consequence;
    }

    std::string path;
    Values values;                 // everything stored, as this run sees it
    std::set<std::string> changed; // keys written or deleted since the last commit
    bool clearAll = false;         // everything was deleted since the last commit
    std::unique_ptr<Database> db;  // null while the file cannot be used
    bool durable = true;
    bool handsOff = false; // the file holds data this run could not read: it is never written
    std::string setAside;
    std::string lastProblem;
    std::optional<std::chrono::steady_clock::time_point> lockedAt; // when a save last found the store locked
};

} // namespace

PrefsOpenResult OpenSqlitePrefs(const std::string& path) {
    auto store = std::make_unique<SqlitePrefs>(path);
    PrefsOpenResult result;
    result.Error = store->Open();
    result.Store = std::move(store);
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
