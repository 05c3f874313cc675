#pragma once
// Durable key-value store of named int and string values, one SQLite file per installation.
//
// Every value lives in memory: gets answer from there at once, and a set is visible to every
// later get before it returns. Sets are made durable off the caller's thread by a save writer
// (save_writer.h) that commits them in batches (WAL, synchronous=FULL); the caller never waits
// for the disk. A set counts as saved once its commit has completed: ask IsSaved(key), or
// compare SavedSeq() with the LastSetSeq() taken after the set. Flush() waits for the disk
// and is meant for exits. Ints and strings share one key space; a key holds the type it was
// last set with, and a get of the other type returns the default.
//
// Failures never throw. A set that can never reach the file (a memory-only fallback, a file
// that can only be read) returns false and logs one line naming the file and key. A commit
// that fails is logged and retried while the game runs on. A get of a key holding another
// type (text where an int is asked for, a real or a blob) logs one line the first time and
// returns the default. Safe to call from several threads.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/threads.h"
#include "engine/platform/save_writer.h"
#include "engine/platform/store_backend.h"
#include "engine/platform/stored_value.h"

namespace engine {

class SettingsStore {
public:
    using WriterMode = SaveWriter::Mode;
    static constexpr WriterMode kDefaultWriterMode =
        kHasThreads ? WriterMode::kBackground : WriterMode::kInline;

    // Opens (creating folder and file as needed) the store at `file` and reads every value.
    // A file SQLite reports corrupt or not a database is renamed to file + ".corrupt-<UTC
    // time>" with its -wal/-shm companions and a fresh store is started. Any other failure to
    // open leaves the files alone and gives a store that runs from memory; its sets keep
    // values for this run but return false. Never null.
    // Without threads (the browser build) the writer commits inline.
    static std::unique_ptr<SettingsStore> Open(const std::filesystem::path& file,
                                               WriterMode mode = kDefaultWriterMode);

    // A private store that lives in memory only; its sets succeed and count as saved. Meant
    // for tests and tools.
    static std::unique_ptr<SettingsStore> OpenInMemory();

    // A durable store over any back-end, starting from `values`; `file` names it in logs.
    // For tests and benchmarks that stand in for the disk.
    static std::unique_ptr<SettingsStore> OpenWith(std::unique_ptr<StoreBackend> backend,
                                                   StoredValues values, std::filesystem::path file,
                                                   WriterMode mode = WriterMode::kBackground);

    // Flushes what is still queued (logging what cannot be saved).
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    int GetInt(std::string_view key, int def) const;
    // True when the value is on its way to the file (see IsSaved for when it is there).
    bool SetInt(std::string_view key, int value);
    std::string GetString(std::string_view key, std::string_view def) const;
    bool SetString(std::string_view key, std::string_view value);

    // True when the value `key` holds now (or its absence) is in the file: no set of it is
    // waiting for the disk. Always false for a key set in a store that is not durable.
    bool IsSaved(std::string_view key) const;
    // Sequence number of the latest set (0 before any); every set gets a higher one.
    uint64_t LastSetSeq() const;
    // Every set numbered up to this is saved.
    uint64_t SavedSeq() const;
    // Waits for everything set so far to reach the disk: true when it has. A failing disk
    // gets one more attempt, not a wait. For exits (clean quits, a closed window) and tools.
    bool Flush();
    // Waits at most `timeout` for set `seq` to be saved; true if it is.
    bool WaitSaved(uint64_t seq, std::chrono::milliseconds timeout) const;
    // Every value the store holds now (recording a run keeps the save it started from).
    StoredValues Values() const;
    // What the writer did so far (all zero for a store that is not durable).
    SaveWriter::Stats WriterStats() const;

    // The store file (the one that could not be opened, for a fallback store), or ":memory:".
    const std::filesystem::path& File() const { return file_; }
    // False when sets do not reach a file that outlives the process (memory-only or fallback
    // store, or a store file that can only be read).
    bool IsDurable() const { return kind_ == Kind::kFile; }

private:
    enum class Kind { kFile, kReadOnlyFile, kMemory, kFallback };
    struct Entry {
        StoredValue value;
        uint64_t seq = 0;               // of the set that gave the value; 0: read from the file
        mutable bool reported = false;  // a get of the wrong type was logged
    };

    SettingsStore(std::unique_ptr<StoreBackend> backend, StoredValues values,
                  std::filesystem::path file, Kind kind, WriterMode mode);

    bool Set(std::string_view key, StoredValue value, StoreWriteValue write);
    void LogKey(std::string_view key, std::string_view what) const;

    const std::filesystem::path file_;
    const Kind kind_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Entry, StoreKeyHash, std::equal_to<>> values_;
    uint64_t lastSeq_ = 0;
    std::unique_ptr<SaveWriter> writer_;  // kFile only; last, so it flushes first
};

}  // namespace engine
