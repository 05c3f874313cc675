#include "engine/platform/settings_store.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <system_error>
#include <utility>

#include "engine/core/log.h"
#include "engine/platform/durable_sync.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Marks a database as ours so a foreign SQLite file at the same path is not mistaken for a store.
constexpr int kApplicationId = 0x50464C53;
constexpr int kSchemaVersion = 1;
// Another process (a second game instance, a backup tool) may hold the lock for a moment.
constexpr int kBusyTimeoutMs = 2000;

std::string CreateSchemaSql() {
    return "BEGIN IMMEDIATE;"
           "CREATE TABLE IF NOT EXISTS settings("
           "  key TEXT PRIMARY KEY NOT NULL,"
           "  value NOT NULL"  // no declared type: ints stay INTEGER, strings stay TEXT
           ") WITHOUT ROWID;"
           "PRAGMA application_id = " +
           std::to_string(kApplicationId) +
           ";PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";COMMIT;";
}

constexpr const char* kGetSql = "SELECT value FROM settings WHERE key = ?1";
constexpr const char* kSetSql =
    "INSERT INTO settings(key, value) VALUES(?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value";

constexpr const char* kNotSaved = "running from memory, changes will not be saved";

// Log lines stay one line whatever bytes a key holds.
std::string Printable(std::string_view text) {
    constexpr std::size_t kMax = 120;
    std::string out;
    for (std::size_t i = 0; i < text.size() && i < kMax; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7f) {
            constexpr const char* kHex = "0123456789abcdef";
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (text.size() > kMax) out += "...";
    return out;
}

std::string Quoted(const fs::path& file) {
    return "\"" + Printable(file.string()) + "\"";
}

// sqlite3_bind_text binds NULL for a null pointer, which an empty string_view may carry.
int BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    const char* data = text.data() != nullptr ? text.data() : "";
    return sqlite3_bind_text(stmt, index, data, static_cast<int>(text.size()), SQLITE_STATIC);
}

// Why an open attempt failed. kUnusable means the file itself is bad and may be moved aside;
// kFailed means the environment is (locks, folder, memory) and the file must be left alone.
enum class OpenStatus { kOk, kUnusable, kFailed };

struct OpenResult {
    OpenStatus status = OpenStatus::kFailed;
    sqlite3* db = nullptr;
    bool readOnly = false;
    std::string reason;
};

class Connection {
public:
    explicit Connection(sqlite3* db) : db_(db) {}
    ~Connection() {
        if (db_ != nullptr) sqlite3_close(db_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    sqlite3* get() const { return db_; }
    sqlite3* release() { return std::exchange(db_, nullptr); }
    // Closes without folding the write-ahead log into the file, so a bad store is moved aside
    // exactly as it was found.
    void Discard() {
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_close(release());
    }

private:
    sqlite3* db_;
};

OpenStatus Classify(int rc, bool fileExisted) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return OpenStatus::kUnusable;
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return fileExisted ? OpenStatus::kUnusable : OpenStatus::kFailed;
        default:  // busy, locked, full, I/O: may pass, so the file is kept where it is
            return OpenStatus::kFailed;
    }
}

// Runs a statement expected to give one row with one column; `out` gets its text.
int QueryText(sqlite3* db, const char* sql, std::string* out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(stmt, 0);
            *out = text != nullptr ? reinterpret_cast<const char*>(text) : "";
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            out->clear();
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(stmt);
    return rc;
}

int QueryInt(sqlite3* db, const char* sql, long long* out) {
    std::string text;
    const int rc = QueryText(db, sql, &text);
    if (rc == SQLITE_OK) *out = std::strtoll(text.c_str(), nullptr, 10);
    return rc;
}

// Checks integrity and schema, creating the schema in an empty database.
OpenResult CheckAndPrepare(sqlite3* db, bool fileExisted, bool readOnly) {
    OpenResult result;
    auto fail = [&](int rc, std::string what) {
        result.status = Classify(rc, fileExisted);
        result.reason = std::move(what) + ": " + sqlite3_errmsg(db);
        return result;
    };
    auto unusable = [&](std::string why) {
        result.status = OpenStatus::kUnusable;
        result.reason = std::move(why);
        return result;
    };

    // Everything is read and checked before anything is written, so a foreign file is moved
    // aside exactly as it was. The first read of the file fails on a file that is not SQLite.
    std::string text;
    int rc = QueryText(db, "PRAGMA quick_check", &text);
    if (rc != SQLITE_OK) return fail(rc, "reading the file");
    if (text != "ok") return unusable("integrity check failed: " + Printable(text));

    long long objects = 0, appId = 0, version = 0;
    if ((rc = QueryInt(db, "SELECT count(*) FROM sqlite_schema", &objects)) != SQLITE_OK ||
        (rc = QueryInt(db, "PRAGMA application_id", &appId)) != SQLITE_OK ||
        (rc = QueryInt(db, "PRAGMA user_version", &version)) != SQLITE_OK) {
        return fail(rc, "reading the schema");
    }
    const bool empty = objects == 0 && appId == 0 && version == 0;
    if (!empty) {
        if (appId != kApplicationId) return unusable("not a settings store");
        if (version != kSchemaVersion) {
            return unusable("unknown schema version " + std::to_string(version));
        }
        std::string columns;
        rc = QueryText(db,
                       "SELECT group_concat(name || ':' || pk, ',') FROM "
                       "(SELECT name, pk FROM pragma_table_info('settings') ORDER BY cid)",
                       &columns);
        if (rc != SQLITE_OK) return fail(rc, "reading the schema");
        if (columns != "key:1,value:0") return unusable("wrong schema");
    } else if (readOnly) {
        result.reason = "the file is empty and read-only";
        return result;
    }

    if (!readOnly) {
        // WAL with a sync at every commit: a set is on disk when it returns, and a crash at any
        // point leaves either the old or the new value.
        rc = QueryText(db, "PRAGMA journal_mode = WAL", &text);
        if (rc != SQLITE_OK) return fail(rc, "switching to write-ahead logging");
    }
    rc = sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "setting synchronous mode");

    if (empty) {
        rc = sqlite3_exec(db, CreateSchemaSql().c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            OpenResult failed = fail(rc, "creating the schema");
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return failed;
        }
    }
    result.status = OpenStatus::kOk;
    return result;
}

OpenResult TryOpenFile(const fs::path& file) {
    std::error_code ec;
    const bool fileExisted = fs::is_regular_file(file, ec);
    if (fs::exists(file, ec) && !fileExisted) {
        OpenResult result;
        result.reason = "the path is not a regular file";
        return result;
    }

    sqlite3* raw = nullptr;
    // No SQLite mutex: the store serialises every call itself.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
    Connection db(raw);
    if (rc != SQLITE_OK) {
        OpenResult result;
        result.status = Classify(rc, fileExisted);
        result.reason = std::string("opening: ") + (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
        return result;
    }
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    sqlite3_extended_result_codes(db.get(), 1);

    const bool readOnly = sqlite3_db_readonly(db.get(), "main") == 1;
    OpenResult result = CheckAndPrepare(db.get(), fileExisted, readOnly);
    if (result.status == OpenStatus::kOk) {
        result.db = db.release();
        result.readOnly = readOnly;
    } else {
        db.Discard();
    }
    return result;
}

std::string UtcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
    fs::path out = file;
    out += std::string(suffix);
    return out;
}

// Renames the store and its -wal/-shm companions to `<file>.corrupt-<stamp>[-n]`, keeping the
// names SQLite pairs them by. Old companions must not sit next to the fresh store, so one that
// cannot be moved is deleted.
bool MoveAside(const fs::path& file, fs::path* aside, std::string* error) {
    const std::string stamp = ".corrupt-" + UtcStamp();
    std::error_code ec;
    for (int n = 0;; ++n) {
        *aside = WithSuffix(file, n == 0 ? stamp : stamp + "-" + std::to_string(n));
        if (!fs::exists(*aside, ec) && !fs::exists(WithSuffix(*aside, "-wal"), ec)) break;
        if (n == 100) {
            *error = "no free name to move it to";
            return false;
        }
    }
    fs::rename(file, *aside, ec);
    if (ec) {
        *error = ec.message();
        return false;
    }
    for (const char* companion : {"-wal", "-shm"}) {
        const fs::path from = WithSuffix(file, companion);
        if (!fs::exists(from, ec)) continue;
        fs::rename(from, WithSuffix(*aside, companion), ec);
        if (ec && !fs::remove(from, ec)) {
            *error = "cannot move " + Quoted(from) + ": " + ec.message();
            return false;
        }
    }
    return true;
}

int Prepare(sqlite3* db, sqlite3_stmt** get, sqlite3_stmt** set) {
    int rc = sqlite3_prepare_v3(db, kGetSql, -1, SQLITE_PREPARE_PERSISTENT, get, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_prepare_v3(db, kSetSql, -1, SQLITE_PREPARE_PERSISTENT, set, nullptr);
    }
    return rc;
}

sqlite3* OpenMemoryDb() {
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(":memory:", &db, flags, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, CreateSchemaSql().c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

}  // namespace

SettingsStore::SettingsStore(sqlite3* db, sqlite3_stmt* get, sqlite3_stmt* set, fs::path file,
                             Kind kind)
    : db_(db), get_(get), set_(set), file_(std::move(file)), kind_(kind) {}

SettingsStore::~SettingsStore() {
    sqlite3_finalize(get_);
    sqlite3_finalize(set_);
    if (db_ != nullptr) sqlite3_close(db_);
}

std::unique_ptr<SettingsStore> SettingsStore::Make(sqlite3* db, fs::path file, Kind kind) {
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* set = nullptr;
    if (db != nullptr && Prepare(db, &get, &set) != SQLITE_OK) {
        Log("settings store " + Quoted(file) + ": cannot prepare queries: " + sqlite3_errmsg(db));
        sqlite3_finalize(get);
        sqlite3_finalize(set);
        sqlite3_close(db);
        db = nullptr;
        get = set = nullptr;
    }
    return std::unique_ptr<SettingsStore>(new SettingsStore(db, get, set, std::move(file), kind));
}

std::unique_ptr<SettingsStore> SettingsStore::OpenInMemory() {
    return Make(OpenMemoryDb(), ":memory:", Kind::kMemory);
}

std::unique_ptr<SettingsStore> SettingsStore::OpenFallback(const fs::path& file) {
    return Make(OpenMemoryDb(), file, Kind::kFallback);
}

std::unique_ptr<SettingsStore> SettingsStore::Open(const fs::path& file) {
    const std::string name = "settings store " + Quoted(file);

    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    if (ec) {
        Log(name + " cannot be opened (creating folder " + Quoted(file.parent_path()) + ": " +
            ec.message() + "); " + kNotSaved);
        return OpenFallback(file);
    }

    OpenResult result = TryOpenFile(file);
    std::string movedNote;
    if (result.status == OpenStatus::kUnusable) {
        fs::path aside;
        std::string error;
        if (!MoveAside(file, &aside, &error)) {
            Log(name + " is unreadable (" + result.reason + ") and cannot be moved aside (" +
                error + "); " + kNotSaved);
            return OpenFallback(file);
        }
        movedNote =
            name + " is unreadable (" + result.reason + "); moved it aside to " + Quoted(aside);
        result = TryOpenFile(file);
        if (result.status == OpenStatus::kOk) {
            Log(movedNote + " and started from defaults");
            return Make(result.db, file, Kind::kFile);
        }
    }
    if (result.status != OpenStatus::kOk) {
        if (movedNote.empty()) {
            Log(name + " cannot be opened (" + result.reason + "); " + kNotSaved);
        } else {
            Log(movedNote + " but a new store cannot be made (" + result.reason + "); " +
                kNotSaved);
        }
        return OpenFallback(file);
    }
    if (result.readOnly) {
        Log(name + " is read-only; changes will not be saved");
        return Make(result.db, file, Kind::kReadOnlyFile);
    }
    return Make(result.db, file, Kind::kFile);
}

void SettingsStore::LogKey(std::string_view key, std::string_view what) const {
    Log("settings store " + Quoted(file_) + ", key \"" + Printable(key) +
        "\": " + std::string(what));
}

int SettingsStore::BeginGet(std::string_view key) const {
    if (get_ == nullptr) return SQLITE_DONE;
    BindText(get_, 1, key);
    const int rc = sqlite3_step(get_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        LogKey(key, std::string("cannot read: ") + sqlite3_errmsg(db_));
    return rc;
}

void SettingsStore::EndGet() const {
    // Resetting ends the read transaction, which would otherwise hold back checkpoints.
    sqlite3_reset(get_);
    sqlite3_clear_bindings(get_);
}

int SettingsStore::GetInt(std::string_view key, int def) const {
    std::lock_guard lock(mutex_);
    int result = def;
    if (BeginGet(key) == SQLITE_ROW && sqlite3_column_type(get_, 0) == SQLITE_INTEGER) {
        const sqlite3_int64 value = sqlite3_column_int64(get_, 0);
        if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()) {
            result = static_cast<int>(value);
        } else {
            LogKey(key, "stored int is out of range, using the default");
        }
    }
    if (get_ != nullptr) EndGet();
    return result;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view def) const {
    std::lock_guard lock(mutex_);
    std::string result(def);
    if (BeginGet(key) == SQLITE_ROW && sqlite3_column_type(get_, 0) == SQLITE_TEXT) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(get_, 0));
        result.assign(text != nullptr ? text : "",
                      static_cast<std::size_t>(sqlite3_column_bytes(get_, 0)));
    }
    if (get_ != nullptr) EndGet();
    return result;
}

bool SettingsStore::SetInt(std::string_view key, int value) {
    std::lock_guard lock(mutex_);
    if (set_ == nullptr) {
        LogKey(key, "cannot save: no database");
        return false;
    }
    sqlite3_bind_int64(set_, 2, value);
    return CommitSet(key);
}

bool SettingsStore::SetString(std::string_view key, std::string_view value) {
    std::lock_guard lock(mutex_);
    if (set_ == nullptr) {
        LogKey(key, "cannot save: no database");
        return false;
    }
    BindText(set_, 2, value);
    return CommitSet(key);
}

bool SettingsStore::CommitSet(std::string_view key) {
    BindText(set_, 1, key);
    // One statement in autocommit mode: its own transaction, synced before step returns.
    const int rc = sqlite3_step(set_);
    if (rc != SQLITE_DONE) LogKey(key, std::string("cannot save: ") + sqlite3_errmsg(db_));
    sqlite3_reset(set_);
    sqlite3_clear_bindings(set_);  // the bound views die with this call
    if (rc != SQLITE_DONE) {
        // Some errors leave a transaction open; later sets must not join it.
        if (sqlite3_get_autocommit(db_) == 0) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        return false;
    }
    if (kind_ == Kind::kFallback) {
        LogKey(key, "kept in memory only, the store file cannot be used");
        return false;
    }
    if (kind_ == Kind::kFile) RunDurableSync(file_);
    return true;
}

}  // namespace engine
