#include "engine/platform/sqlite_store_file.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <system_error>
#include <utility>

#include "engine/core/log.h"
#include "engine/platform/durable_sync.h"
#include "engine/platform/log_text.h"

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

constexpr const char* kLoadSql = "SELECT key, value FROM settings";
constexpr const char* kSetSql =
    "INSERT INTO settings(key, value) VALUES(?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value";

constexpr const char* kNotSaved = "running from memory, changes will not be saved";

// sqlite3_bind_text binds NULL for a null pointer, which an empty string may carry.
int BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    const char* data = text.data() != nullptr ? text.data() : "";
    return sqlite3_bind_text(stmt, index, data, static_cast<int>(text.size()), SQLITE_STATIC);
}

// Why an open attempt failed. kUnusable: SQLite found the file corrupt or not a database, so
// it may be moved aside. kFailed: anything else (permissions, locks, folders, a schema that is
// not ours); the file may be intact and must be left alone.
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
    // Closes without folding the write-ahead log into the file, so a store that is not used
    // is left (or moved aside) exactly as it was found.
    void Discard() {
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_close(release());
    }

private:
    sqlite3* db_;
};

OpenStatus Classify(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return OpenStatus::kUnusable;
        default:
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
OpenResult CheckAndPrepare(sqlite3* db, bool readOnly) {
    OpenResult result;
    auto fail = [&](int rc, std::string what) {
        result.status = Classify(rc);
        result.reason = std::move(what) + ": " + sqlite3_errmsg(db);
        return result;
    };
    auto leaveAlone = [&](std::string why) {
        result.status = OpenStatus::kFailed;
        result.reason = std::move(why);
        return result;
    };

    // Everything is read and checked before anything is written, so a file that is not used
    // stays exactly as it was. The first read fails on a file that is not SQLite at all.
    std::string text;
    int rc = QueryText(db, "PRAGMA quick_check", &text);
    if (rc != SQLITE_OK) return fail(rc, "reading the file");
    if (text != "ok") {
        result.status = OpenStatus::kUnusable;
        result.reason = "integrity check failed: " + LogText(text);
        return result;
    }

    long long objects = 0, appId = 0, version = 0;
    if ((rc = QueryInt(db, "SELECT count(*) FROM sqlite_schema", &objects)) != SQLITE_OK ||
        (rc = QueryInt(db, "PRAGMA application_id", &appId)) != SQLITE_OK ||
        (rc = QueryInt(db, "PRAGMA user_version", &version)) != SQLITE_OK) {
        return fail(rc, "reading the schema");
    }
    const bool empty = objects == 0 && appId == 0 && version == 0;
    if (!empty) {
        // A sound database that is not a store of this version may be another program's
        // file or a newer game's save: not ours to replace.
        if (appId != kApplicationId) return leaveAlone("not a settings store");
        if (version != kSchemaVersion) {
            return leaveAlone("unknown schema version " + std::to_string(version));
        }
        std::string columns;
        rc = QueryText(db,
                       "SELECT group_concat(name || ':' || pk, ',') FROM "
                       "(SELECT name, pk FROM pragma_table_info('settings') ORDER BY cid)",
                       &columns);
        if (rc != SQLITE_OK) return fail(rc, "reading the schema");
        if (columns != "key:1,value:0") return leaveAlone("wrong schema");
    } else if (readOnly) {
        return leaveAlone("the file is empty and read-only");
    }

    if (!readOnly) {
        // WAL with a sync at every commit: a commit is on disk when it returns, and a crash at
        // any point leaves either the old or the new values.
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

// Reads every row. Keys are text (sets bind them so); a row whose key is some other type can
// never be read or written by a store and is skipped.
int LoadValues(sqlite3* db, StoredValues* values, int* skipped) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, kLoadSql, -1, &stmt, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        rc = SQLITE_OK;
        if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT) {
            ++*skipped;
            continue;
        }
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        std::string key(keyText != nullptr ? keyText : "",
                        static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
        StoredValue value;
        switch (sqlite3_column_type(stmt, 1)) {
            case SQLITE_INTEGER:
                value.type = StoredValue::Type::kInt;
                value.number = sqlite3_column_int64(stmt, 1);
                break;
            case SQLITE_TEXT: {
                value.type = StoredValue::Type::kText;
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
                value.text.assign(text != nullptr ? text : "",
                                  static_cast<std::size_t>(sqlite3_column_bytes(stmt, 1)));
                break;
            }
            case SQLITE_FLOAT:
                value.type = StoredValue::Type::kReal;
                break;
            default:  // a blob; NULL cannot be stored
                value.type = StoredValue::Type::kBlob;
                break;
        }
        (*values)[std::move(key)] = std::move(value);
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

OpenResult TryOpenFile(const fs::path& file, StoredValues* values, int* skipped) {
    std::error_code ec;
    if (fs::exists(file, ec) && !fs::is_regular_file(file, ec)) {
        OpenResult result;
        result.reason = "the path is not a regular file";
        return result;
    }

    sqlite3* raw = nullptr;
    // No SQLite mutex: one thread at a time uses the connection (the opener, then the writer).
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
    Connection db(raw);
    if (rc != SQLITE_OK) {
        OpenResult result;
        result.status = Classify(rc);
        result.reason = std::string("opening: ") + (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
        return result;
    }
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    sqlite3_extended_result_codes(db.get(), 1);

    const bool readOnly = sqlite3_db_readonly(db.get(), "main") == 1;
    OpenResult result = CheckAndPrepare(db.get(), readOnly);
    if (result.status == OpenStatus::kOk) {
        values->clear();
        *skipped = 0;
        if (const int loaded = LoadValues(db.get(), values, skipped); loaded != SQLITE_OK) {
            result.status = Classify(loaded);
            result.reason = std::string("reading the values: ") + sqlite3_errmsg(db.get());
        }
    }
    if (result.status == OpenStatus::kOk) {
        result.db = db.release();
        result.readOnly = readOnly;
    } else {
        values->clear();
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
            *error = "cannot move " + LogQuoted(from) + ": " + ec.message();
            return false;
        }
    }
    return true;
}

}  // namespace

SqliteStoreFile::SqliteStoreFile(sqlite3* db, sqlite3_stmt* set) : db_(db), set_(set) {}

SqliteStoreFile::~SqliteStoreFile() {
    sqlite3_finalize(set_);
    sqlite3_close(db_);
}

SqliteStoreFile::Opened SqliteStoreFile::Open(const fs::path& file) {
    const std::string name = "settings store " + LogQuoted(file);
    Opened opened;

    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    if (ec) {
        Log(name + " cannot be opened (creating folder " + LogQuoted(file.parent_path()) + ": " +
            ec.message() + "); " + kNotSaved);
        return opened;
    }

    int skipped = 0;
    OpenResult result = TryOpenFile(file, &opened.values, &skipped);
    std::string movedNote;
    if (result.status == OpenStatus::kUnusable) {
        fs::path aside;
        std::string error;
        if (!MoveAside(file, &aside, &error)) {
            Log(name + " is unreadable (" + result.reason + ") and cannot be moved aside (" +
                error + "); " + kNotSaved);
            return opened;
        }
        movedNote =
            name + " is unreadable (" + result.reason + "); moved it aside to " + LogQuoted(aside);
        result = TryOpenFile(file, &opened.values, &skipped);
        if (result.status == OpenStatus::kOk && !result.readOnly)
            movedNote += " and started from defaults";
    }
    if (result.status != OpenStatus::kOk) {
        if (movedNote.empty()) {
            Log(name + " cannot be opened (" + result.reason + "); " + kNotSaved);
        } else {
            Log(movedNote + " but a new store cannot be made (" + result.reason + "); " +
                kNotSaved);
        }
        return opened;
    }
    Connection db(result.db);
    std::string note = movedNote;
    if (skipped > 0) {
        note += (note.empty() ? name : ";") + std::string(" ignores ") + std::to_string(skipped) +
                (skipped == 1 ? " row whose key is" : " rows whose keys are") + " not text";
    }
    if (result.readOnly) {
        opened.readOnly = true;
        Log(note.empty() ? name + " is read-only; changes will not be saved"
                         : note + "; it is read-only, changes will not be saved");
        db.Discard();
        return opened;
    }
    sqlite3_stmt* set = nullptr;
    if (sqlite3_prepare_v3(db.get(), kSetSql, -1, SQLITE_PREPARE_PERSISTENT, &set, nullptr) !=
        SQLITE_OK) {
        Log(name + " cannot prepare its queries (" + sqlite3_errmsg(db.get()) + "); " + kNotSaved);
        sqlite3_finalize(set);
        opened.values.clear();
        return opened;
    }
    if (!note.empty()) Log(note);
    opened.file.reset(new SqliteStoreFile(db.release(), set));
    return opened;
}

bool SqliteStoreFile::Commit(const std::vector<StoreWrite>& batch, std::string* error) {
    auto failed = [&](const char* what, const char* message) {
        *error = std::string(what) + ": " + message;
        // Some errors end the transaction themselves; the rest must not leave it open.
        if (sqlite3_get_autocommit(db_) == 0)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return failed("starting a transaction", sqlite3_errmsg(db_));
    for (const StoreWrite& write : batch) {
        BindText(set_, 1, write.key);
        if (const int* number = std::get_if<int>(&write.value)) {
            sqlite3_bind_int64(set_, 2, *number);
        } else {
            BindText(set_, 2, std::get<std::string>(write.value));
        }
        const int rc = sqlite3_step(set_);
        const std::string message = rc == SQLITE_DONE ? "" : sqlite3_errmsg(db_);
        sqlite3_reset(set_);
        sqlite3_clear_bindings(set_);  // the bound views die with the batch
        if (rc != SQLITE_DONE) return failed("writing", message.c_str());
    }
    // With synchronous=FULL the commit returns once the log is synced.
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        return failed("committing", sqlite3_errmsg(db_));
    RunDurableSync(sqlite3_db_filename(db_, "main"));
    return true;
}

}  // namespace engine
