// Cost of the settings store. A durable set waits for the disk (one sync per commit), so its
// figure depends on the storage far more than on the code.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/platform/settings_store.h"

namespace {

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

void BM_DurableStoreSetInt(benchmark::State& state) {
    BenchDir dir;
    if (!dir.ok()) return state.SkipWithError("cannot make a temp dir");
    auto store = engine::SettingsStore::Open(dir.File());
    int value = 0;
    for (auto _ : state) {
        if (!store->SetInt("GOLD", ++value)) return state.SkipWithError("set failed");
    }
}
BENCHMARK(BM_DurableStoreSetInt)->Unit(benchmark::kMicrosecond);

void BM_StoreGetInt(benchmark::State& state) {
    BenchDir dir;
    if (!dir.ok()) return state.SkipWithError("cannot make a temp dir");
    auto store = engine::SettingsStore::Open(dir.File());
    for (int i = 0; i < 100; ++i)
        store->SetInt("WEAPONUNLOCKSTATE_" + std::to_string(i), i);
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->GetInt("WEAPONUNLOCKSTATE_42", 0));
    }
}
BENCHMARK(BM_StoreGetInt)->Unit(benchmark::kMicrosecond);

}  // namespace
