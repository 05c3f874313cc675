// Cost of the settings store. A set costs the caller only a queue insert; the commit (one sync
// per batch, on the save writer's thread) depends on the storage far more than on the code.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

#include "engine/platform/settings_store.h"
#include "engine/platform/sqlite_store_file.h"

namespace {

using Clock = std::chrono::steady_clock;

class BenchDir {
public:
    BenchDir() {
        std::string pattern = "/tmp/pf-store-bench-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~BenchDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    BenchDir(const BenchDir&) = delete;
    BenchDir& operator=(const BenchDir&) = delete;
    bool ok() const { return !path_.empty(); }
    std::filesystem::path File() const { return path_ / "settings.db"; }

private:
    std::filesystem::path path_;
};

// A benchmark that did not do its work must not pass for one that did.
[[noreturn]] void FailLoudly(const char* what) {
    std::fprintf(stderr, "store_bench: %s\n", what);
    std::exit(1);
}

// The real store file, but every commit first waits as a slow phone disk can.
class SlowDisk final : public engine::StoreBackend {
public:
    SlowDisk(std::unique_ptr<engine::StoreBackend> disk, std::chrono::milliseconds wait)
        : disk_(std::move(disk)), wait_(wait) {}
    bool Commit(const std::vector<engine::StoreWrite>& batch, std::string* error) override {
        std::this_thread::sleep_for(wait_);
        return disk_->Commit(batch, error);
    }

private:
    std::unique_ptr<engine::StoreBackend> disk_;
    std::chrono::milliseconds wait_;
};

// What the caller pays per set.
void BM_DurableStoreSetInt(benchmark::State& state) {
    BenchDir dir;
    if (!dir.ok()) FailLoudly("cannot make a temp dir");
    auto store = engine::SettingsStore::Open(dir.File());
    int value = 0;
    for (auto _ : state) {
        if (!store->SetInt("GOLD", ++value)) FailLoudly("set failed");
    }
    if (!store->Flush() || store->GetInt("GOLD", 0) != value) FailLoudly("sets were not saved");
}
BENCHMARK(BM_DurableStoreSetInt)->Unit(benchmark::kMicrosecond);

// A set and the wait until it is on disk: one full commit each, the time a value takes to
// count as saved.
void BM_DurableStoreSetUntilSaved(benchmark::State& state) {
    BenchDir dir;
    if (!dir.ok()) FailLoudly("cannot make a temp dir");
    auto store = engine::SettingsStore::Open(dir.File());
    int value = 0;
    for (auto _ : state) {
        if (!store->SetInt("GOLD", ++value)) FailLoudly("set failed");
        if (!store->WaitSaved(store->LastSetSeq(), std::chrono::seconds(30)))
            FailLoudly("a set was not saved");
    }
    const auto stats = store->WriterStats();
    if (stats.commits < static_cast<uint64_t>(state.iterations())) FailLoudly("too few commits");
    state.counters["commit_ms_mean"] = stats.totalCommitMs / static_cast<double>(stats.commits);
    state.counters["commit_ms_max"] = stats.longestCommitMs;
}
BENCHMARK(BM_DurableStoreSetUntilSaved)->Unit(benchmark::kMillisecond);

// The main thread's worst stall over 1,000 sets made at a steady pace (one every 0.5 ms)
// while every commit takes 200 ms longer than the disk does: the goal is well under 1 ms.
void BM_SaveWriterStallOnASlowDisk(benchmark::State& state) {
    constexpr int kSets = 1000;
    constexpr auto kPace = std::chrono::microseconds(500);
    for (auto _ : state) {
        BenchDir dir;
        if (!dir.ok()) FailLoudly("cannot make a temp dir");
        auto opened = engine::SqliteStoreFile::Open(dir.File());
        if (!opened.file) FailLoudly("cannot open the store file");
        auto store = engine::SettingsStore::OpenWith(
            std::make_unique<SlowDisk>(std::move(opened.file), std::chrono::milliseconds(200)),
            std::move(opened.values), dir.File());
        double worst = 0, total = 0;
        int made = 0;
        auto next = Clock::now();
        for (int i = 0; i < kSets; ++i) {
            const auto start = Clock::now();
            const bool ok = i % 3 == 0 ? store->SetString("SIGNDATE", std::to_string(i))
                                       : store->SetInt("k" + std::to_string(i % 50), i);
            const double us =
                std::chrono::duration<double, std::micro>(Clock::now() - start).count();
            if (ok) ++made;
            worst = std::max(worst, us);
            total += us;
            next += kPace;
            std::this_thread::sleep_until(next);
        }
        state.PauseTiming();
        if (made != kSets) FailLoudly("some sets were refused");
        if (!store->Flush()) FailLoudly("the sets were not saved");
        const auto stats = store->WriterStats();
        if (stats.commits < 2) FailLoudly("the slow disk saw no commits while the sets ran");
        store.reset();
        auto reopened = engine::SettingsStore::Open(dir.File());
        if (reopened->GetInt("k49", -1) != 949) FailLoudly("the last values are not in the file");
        state.ResumeTiming();
        state.counters["sets"] = made;
        state.counters["commits"] = static_cast<double>(stats.commits);
        state.counters["stall_max_ms"] = worst / 1000.0;
        state.counters["stall_mean_us"] = total / kSets;
        state.counters["commit_ms_max"] = stats.longestCommitMs;
    }
}
BENCHMARK(BM_SaveWriterStallOnASlowDisk)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same stall with the real disk: what a frame pays for a save on this machine.
void BM_StoreStallRealDisk(benchmark::State& state) {
    constexpr int kSets = 1000;
    for (auto _ : state) {
        BenchDir dir;
        if (!dir.ok()) FailLoudly("cannot make a temp dir");
        auto store = engine::SettingsStore::Open(dir.File());
        double worst = 0;
        for (int i = 0; i < kSets; ++i) {
            const auto start = Clock::now();
            if (!store->SetInt("k" + std::to_string(i % 50), i)) FailLoudly("set failed");
            worst = std::max(
                worst, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        if (!store->Flush()) FailLoudly("the sets were not saved");
        state.counters["stall_max_ms"] = worst;
    }
}
BENCHMARK(BM_StoreStallRealDisk)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_StoreGetInt(benchmark::State& state) {
    BenchDir dir;
    if (!dir.ok()) FailLoudly("cannot make a temp dir");
    auto store = engine::SettingsStore::Open(dir.File());
    for (int i = 0; i < 100; ++i)
        store->SetInt("WEAPONUNLOCKSTATE_" + std::to_string(i), i);
    int64_t sum = 0;
    for (auto _ : state) {
        sum += store->GetInt("WEAPONUNLOCKSTATE_42", 0);
        benchmark::DoNotOptimize(sum);
    }
    if (sum != 42 * static_cast<int64_t>(state.iterations()))
        FailLoudly("gets did not read the value");
}
BENCHMARK(BM_StoreGetInt)->Unit(benchmark::kMicrosecond);

}  // namespace
