#pragma once
// Durable key-value store of named int and string values, one SQLite file per installation.
//
// Every set is its own committed transaction (WAL, synchronous=FULL): once it returns true the
// value survives a crash or power cut. Ints and strings live in one key space; a key holds the
// type it was last set with, and a get of the other type returns the default.
//
// Failures never throw: a set that cannot be saved returns false and logs one line naming the
// file and key; a get that cannot read returns the default. Safe to call from several threads.
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SettingsStore {
public:
    // Opens (creating folder and file as needed) the store at `file`. A corrupt or unreadable
    // file, or one with a foreign schema, is renamed to file + ".corrupt-<UTC time>" with its
    // -wal/-shm companions and a fresh store is started. If no file can be used, the result is
    // a memory-only store whose sets keep values for this run but return false. Never null.
    static std::unique_ptr<SettingsStore> Open(const std::filesystem::path& file);

    // A private store that lives in memory only; its sets succeed. Meant for tests and tools.
    static std::unique_ptr<SettingsStore> OpenInMemory();

    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    int GetInt(std::string_view key, int def) const;
    bool SetInt(std::string_view key, int value);
    std::string GetString(std::string_view key, std::string_view def) const;
    bool SetString(std::string_view key, std::string_view value);

    // The store file (the one that could not be opened, for a fallback store), or ":memory:".
    const std::filesystem::path& File() const { return file_; }
    // False when sets do not reach a file that outlives the process (memory-only or fallback
    // store, or a store file that can only be read).
    bool IsDurable() const { return kind_ == Kind::kFile; }

private:
    enum class Kind { kFile, kReadOnlyFile, kMemory, kFallback };

    SettingsStore(sqlite3* db, sqlite3_stmt* get, sqlite3_stmt* set, std::filesystem::path file,
                  Kind kind);
    static std::unique_ptr<SettingsStore> Make(sqlite3* db, std::filesystem::path file, Kind kind);
    static std::unique_ptr<SettingsStore> OpenFallback(const std::filesystem::path& file);

    // Binds `key` to the cached select and steps it; the caller reads the row (if the result is
    // SQLITE_ROW) and then calls EndGet. Read failures are logged here.
    int BeginGet(std::string_view key) const;
    void EndGet() const;
    // Runs the cached upsert for `key`; the value is already bound to parameter 2.
    bool CommitSet(std::string_view key);
    void LogKey(std::string_view key, std::string_view what) const;

    sqlite3* db_;  // null only if even a memory database could not be made
    sqlite3_stmt* get_;
    sqlite3_stmt* set_;
    std::filesystem::path file_;
    Kind kind_;
    mutable std::mutex mutex_;
};

}  // namespace engine
