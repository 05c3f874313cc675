#include "engine/platform/save_writer.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/log_text.h"

namespace engine {
namespace {

// A failing disk is tried again soon, then less and less often while it keeps failing.
constexpr std::chrono::milliseconds kFirstRetry{50};
constexpr std::chrono::milliseconds kLongestRetry{5000};

std::chrono::milliseconds RetryDelay(int failuresInARow) {
    auto delay = kFirstRetry;
    for (int i = 1; i < failuresInARow && delay < kLongestRetry; ++i)
        delay *= 2;
    return std::min(delay, kLongestRetry);
}

std::string Values(std::size_t n) {
    return std::to_string(n) + (n == 1 ? " value" : " values");
}

// `count` values, the first few keys named.
template <typename Map>
std::string Describe(const Map& values) {
    constexpr std::size_t kNamed = 3;
    std::string out = Values(values.size()) + " (";
    std::size_t i = 0;
    for (const auto& [key, pending] : values) {
        if (i == kNamed) {
            out += ", ...";
            break;
        }
        out += (i++ ? ", \"" : "\"") + LogText(key) + "\"";
    }
    return out + ")";
}

}  // namespace

SaveWriter::SaveWriter(std::unique_ptr<StoreBackend> backend, std::string name, Mode mode)
    : backend_(std::move(backend)), name_(std::move(name)), mode_(mode) {
    if (mode_ == Mode::kBackground) thread_ = std::thread([this] { Run(); });
}

SaveWriter::~SaveWriter() {
    Flush();
    std::unique_lock lock(mutex_);
    stop_ = true;
    changed_.notify_all();
    lock.unlock();
    if (thread_.joinable()) thread_.join();
    lock.lock();
    if (!queue_.empty()) {
        const std::string line =
            name_ + ": " + Describe(queue_) + " could not be saved before closing: " + lastError_;
        lock.unlock();
        Log(line);
    }
}

uint64_t SaveWriter::Queue(std::string key, StoreWriteValue value) {
    std::unique_lock lock(mutex_);
    const uint64_t seq = ++queuedSeq_;
    queue_.insert_or_assign(std::move(key), Pending{std::move(value), seq});
    if (mode_ == Mode::kInline) {
        changed_.wait(lock, [this] { return !committing_; });
        if (Due(Clock::now())) CommitQueued(lock);
    } else {
        changed_.notify_all();
    }
    return seq;
}

uint64_t SaveWriter::SavedSeq() const {
    std::lock_guard lock(mutex_);
    return savedSeq_;
}

uint64_t SaveWriter::QueuedSeq() const {
    std::lock_guard lock(mutex_);
    return queuedSeq_;
}

SaveWriter::Stats SaveWriter::stats() const {
    std::lock_guard lock(mutex_);
    return stats_;
}

bool SaveWriter::Flush() {
    std::unique_lock lock(mutex_);
    const uint64_t target = queuedSeq_;
    if (savedSeq_ >= target) return true;
    if (mode_ == Mode::kInline) {
        changed_.wait(lock, [this] { return !committing_; });
        if (savedSeq_ < target) CommitQueued(lock);
        return savedSeq_ >= target;
    }
    // An attempt already running may not hold the latest values; only one started after
    // this call settles the matter.
    const uint64_t startedBefore = attemptsStarted_;
    hurry_ = true;
    changed_.notify_all();
    changed_.wait(
        lock, [&] { return savedSeq_ >= target || lastFailedAttempt_ > startedBefore || stop_; });
    return savedSeq_ >= target;
}

bool SaveWriter::WaitSaved(uint64_t seq, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    if (mode_ == Mode::kInline) return savedSeq_ >= seq;
    return changed_.wait_for(lock, timeout, [&] { return savedSeq_ >= seq; });
}

bool SaveWriter::Due(Clock::time_point now) const {
    return failuresInARow_ == 0 || hurry_ || now >= retryAt_;
}

void SaveWriter::Run() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        if (queue_.empty()) {
            changed_.wait(lock);
        } else if (!Due(Clock::now())) {
            changed_.wait_until(lock, retryAt_);
        } else {
            CommitQueued(lock);
        }
    }
}

void SaveWriter::CommitQueued(std::unique_lock<std::mutex>& lock) {
    if (queue_.empty()) return;
    std::map<std::string, Pending> taken;
    taken.swap(queue_);
    const uint64_t batchSeq = queuedSeq_;
    const uint64_t attempt = ++attemptsStarted_;
    hurry_ = false;
    committing_ = true;
    lock.unlock();

    // The disk is slow and may fail; nothing else waits on it, the lock is free meanwhile.
    std::vector<StoreWrite> batch;
    batch.reserve(taken.size());
    for (const auto& [key, pending] : taken)
        batch.push_back({key, pending.value});
    std::string error;
    const auto start = Clock::now();
    const bool ok = backend_->Commit(batch, &error);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();

    // Logged before the outcome shows, so whoever sees it also finds the line. Only the
    // committer changes the failure count and error, so they are read here without the lock.
    if (ok && failuresInARow_ > 0) {
        Log(name_ + ": saved " + Values(batch.size()) + " after " +
            std::to_string(failuresInARow_) + " failed attempt" +
            (failuresInARow_ == 1 ? "" : "s"));
    } else if (!ok && (failuresInARow_ == 0 || error != lastError_)) {
        Log(name_ + ": cannot save " + Describe(taken) + ": " + error +
            "; kept in memory, trying again");
    }

    lock.lock();
    committing_ = false;
    if (ok) {
        // Everything numbered up to batchSeq was in this batch, in an earlier completed one,
        // or replaced in this one by a later value of its key.
        savedSeq_ = std::max(savedSeq_, batchSeq);
        ++stats_.commits;
        stats_.valuesWritten += batch.size();
        stats_.totalCommitMs += ms;
        stats_.longestCommitMs = std::max(stats_.longestCommitMs, ms);
        failuresInARow_ = 0;
        lastError_.clear();
    } else {
        // Back into the queue, where a value set meanwhile is newer and wins.
        while (!taken.empty())
            queue_.insert(taken.extract(taken.begin()));
        ++failuresInARow_;
        ++stats_.failedCommits;
        lastFailedAttempt_ = attempt;
        lastError_ = error;
        retryAt_ = Clock::now() + RetryDelay(failuresInARow_);
    }
    changed_.notify_all();
}

}  // namespace engine
