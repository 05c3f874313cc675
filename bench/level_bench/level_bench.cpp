// Building a generated level from its table row, and the reset between runs.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "engine/assets/resources.h"
#include "engine/core/asset_paths.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/game_flow/game_components.h"
#include "game/level/level.h"

namespace {

long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4;
}

// The generated row with the most pieces in its description.
const Table::LevelCfg* LongestGeneratedRow() {
    const Table::LevelCfg* best = nullptr;
    size_t bestLen = 0;
    for (int id = 1; id <= Level::GetLevelCfgCount(); ++id) {
        const Table::LevelCfg* row = Level::GetLevelCfg(id);
        if (row && row->isauto == 1 && row->level.size() > bestLen) {
            best = row;
            bestLen = row->level.size();
        }
    }
    return best;
}

void BuildOnce(engine::Scene& scene, const Table::LevelCfg& row) {
    engine::SceneObject* root = Level::GenLevelFromRow(row, nullptr);
    root->SetActive(true);
    for (int i = 0; i < 64 && !root->GetComponent<Level>(); ++i)
        scene.Frame(1.0f / 60);
    scene.Destroy(root);  // the reset between runs
    scene.Frame(1.0f / 60);
}

void BM_BuildGeneratedLevel(benchmark::State& state) {
    engine::SetAssetRoot(std::filesystem::path(PF_SOURCE_DIR) / "assets");
    RegisterGameComponents();
    engine::LogCapture quiet;  // missing scenery and pieces are logged, not benchmarked
    engine::Scene scene;
    scene.MakeCurrent();
    const Table::LevelCfg* row = LongestGeneratedRow();
    if (!row) {
        state.SkipWithError("no generated level row");
        return;
    }
    engine::SeedGlobalRandom(1);
    BuildOnce(scene, *row);  // warm the template cache
    const long before = ResidentKiB();
    int builds = 0;
    for (auto _ : state) {
        BuildOnce(scene, *row);
        ++builds;
    }
    state.counters["pieces"] = static_cast<double>(Level::grounps.size());
    state.counters["rss_growth_KiB"] = static_cast<double>(ResidentKiB() - before);
    state.counters["builds"] = builds;
}
BENCHMARK(BM_BuildGeneratedLevel)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
