#pragma once
// Makes a store's sets durable without making the caller wait for the disk.
//
// Each queued write gets the next sequence number. The writer takes everything queued so far
// as one batch (a key queued twice is written once, with its last value) and commits it
// through the back-end. A write counts as saved once a commit holding it, or a later value of
// its key, has completed: SavedSeq() has reached its number. A commit that fails is logged,
// its values stay queued (a newer value of a key still wins) and it is tried again after a
// pause that grows while the failures last; the caller never sees the failure.
//
// The writer is a background thread, or, where there are no threads (kInline), the calling
// thread, which then commits inside Queue and Flush.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/platform/store_backend.h"

namespace engine {

class SaveWriter {
public:
    enum class Mode { kBackground, kInline };

    struct Stats {
        uint64_t commits = 0;        // completed
        uint64_t failedCommits = 0;  // attempts that failed (each is retried)
        uint64_t valuesWritten = 0;  // values in completed commits
        double longestCommitMs = 0;  // wall time of the slowest completed commit
        double totalCommitMs = 0;    // of all completed commits
    };

    // `name` starts every log line ("settings store \"/path/settings.db\"").
    SaveWriter(std::unique_ptr<StoreBackend> backend, std::string name, Mode mode);
    // Flushes, then stops the writer; logs what could not be saved.
    ~SaveWriter();
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    // Queues a write and returns its sequence number (from 1). Never waits for the disk.
    uint64_t Queue(std::string key, StoreWriteValue value);

    // The highest sequence number such that it and every one before it are saved.
    uint64_t SavedSeq() const;
    // The sequence number of the last queued write (0 before any).
    uint64_t QueuedSeq() const;
    // Commits everything queued so far at once (skipping a retry pause) and waits for the
    // outcome: true when all of it is saved. A failing back-end gets one more attempt, it is
    // not waited out. Meant for exits and tools; the game's frames never call it.
    bool Flush();
    // Waits at most `timeout` for `seq` to be saved; true if it is.
    bool WaitSaved(uint64_t seq, std::chrono::milliseconds timeout) const;

    Stats stats() const;

private:
    using Clock = std::chrono::steady_clock;
    struct Pending {
        StoreWriteValue value;
        uint64_t seq;
    };

    void Run();
    // Takes the queue, commits it and records the outcome. Called with `lock` held; releases
    // it around the commit.
    void CommitQueued(std::unique_lock<std::mutex>& lock);
    bool Due(Clock::time_point now) const;

    std::unique_ptr<StoreBackend> backend_;
    const std::string name_;
    const Mode mode_;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::map<std::string, Pending> queue_;  // ordered: commits write keys in a stable order
    uint64_t queuedSeq_ = 0;
    uint64_t savedSeq_ = 0;
    uint64_t attemptsStarted_ = 0;
    uint64_t lastFailedAttempt_ = 0;
    bool committing_ = false;
    bool hurry_ = false;  // a flush wants the next attempt now
    bool stop_ = false;
    int failuresInARow_ = 0;
    std::string lastError_;
    Clock::time_point retryAt_{};
    Stats stats_;
    std::thread thread_;  // last: started once everything above exists
};

}  // namespace engine
