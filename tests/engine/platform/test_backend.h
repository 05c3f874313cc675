#pragma once
// A store back-end for tests: keeps what was committed, can fail a number of commits, take
// its time, or hold every commit until released, so tests can watch the writer at each step.
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/store_backend.h"

namespace engine::testing {

struct TestDisk {
    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::string, StoreWriteValue> committed;
    std::vector<std::size_t> batchSizes;  // of completed commits
    int attempts = 0;
    int failNext = 0;  // commits still to fail
    std::chrono::milliseconds delay{0};
    bool held = false;  // commits wait until released
    int waiting = 0;    // commits waiting while held

    void Hold() {
        std::lock_guard lock(mutex);
        held = true;
    }
    void Release() {
        std::lock_guard lock(mutex);
        held = false;
        changed.notify_all();
    }
    // Waits until a commit is waiting on the hold.
    bool WaitForHeldCommit() {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [&] { return waiting > 0; });
    }
    int Attempts() {
        std::lock_guard lock(mutex);
        return attempts;
    }
};

class TestBackend final : public StoreBackend {
public:
    explicit TestBackend(std::shared_ptr<TestDisk> disk) : disk_(std::move(disk)) {}

    bool Commit(const std::vector<StoreWrite>& batch, std::string* error) override {
        std::unique_lock lock(disk_->mutex);
        ++disk_->attempts;
        ++disk_->waiting;
        disk_->changed.notify_all();
        disk_->changed.wait(lock, [&] { return !disk_->held; });
        --disk_->waiting;
        if (disk_->delay.count() > 0) {
            lock.unlock();
            std::this_thread::sleep_for(disk_->delay);
            lock.lock();
        }
        if (disk_->failNext > 0) {
            --disk_->failNext;
            *error = "disk on fire";
            return false;
        }
        for (const StoreWrite& w : batch)
            disk_->committed[w.key] = w.value;
        disk_->batchSizes.push_back(batch.size());
        disk_->changed.notify_all();
        return true;
    }

private:
    std::shared_ptr<TestDisk> disk_;
};

}  // namespace engine::testing
