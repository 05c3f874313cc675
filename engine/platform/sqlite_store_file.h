#pragma once
// The settings store's file: one SQLite database (WAL, synchronous=FULL) with one table of
// key/value rows. Opening checks it and reads every value; commits write batches of values in
// one transaction each, synced before they return.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/store_backend.h"
#include "engine/platform/stored_value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqliteStoreFile final : public StoreBackend {
public:
    struct Opened {
        // Null when the file cannot be written: the store then runs from memory.
        std::unique_ptr<SqliteStoreFile> file;
        // Every value found, also when the file could only be read.
        StoredValues values;
        bool readOnly = false;
    };

    // Opens `file`, creating its folder and an empty store as needed, and logs at most one
    // line. A file SQLite reports as corrupt or not a database is renamed to
    // file + ".corrupt-<UTC time>" with its -wal/-shm companions and a fresh store is made.
    // Every other failure (permissions, a companion path that is a folder, locks, a foreign
    // or newer schema) leaves the files exactly as they are.
    static Opened Open(const std::filesystem::path& file);

    ~SqliteStoreFile() override;
    SqliteStoreFile(const SqliteStoreFile&) = delete;
    SqliteStoreFile& operator=(const SqliteStoreFile&) = delete;

    bool Commit(const std::vector<StoreWrite>& batch, std::string* error) override;

private:
    SqliteStoreFile(sqlite3* db, sqlite3_stmt* set);

    sqlite3* db_;
    sqlite3_stmt* set_;
};

}  // namespace engine
