// Building real levels as the game scene does (layers, components and the level look
// registered, a main camera to dress): the longest generated row, level 45 and the largest
// authored map. Any log line fails the run: a piece that did not load is not a build.
// Time per iteration is one build, from the table row to the first frame of the finished
// level; counters give the slowest frame of the builds (wall time, and the main thread's own
// processor time, which other programs on the machine do not stretch), the median over the
// builds of each one's slowest frame, the objects one level makes, and, after the 200
// build/reset cycles, the live objects and heap left over against the first cycle.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/core/asset_paths.h"
#include "engine/core/build_paths.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "game/data/game_layers.h"
#include "game/data/tables/tables.h"
#include "game/game_flow/game_components.h"
#include "game/level/level.h"
#include "game/level/level_environment.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kMapFolder = "Assets/AssetsPackage/Maps/";

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Processor time of the calling thread.
double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double HeapKiB() {
    return static_cast<double>(mallinfo2().uordblks) / 1024.0;
}

void RegisterGame() {
    engine::SetAssetRoot(std::filesystem::path(engine::BuildSourceDir()) / "assets");
    GameLayers::Register();
    RegisterGameComponents();
}

// The generated row with the most pieces in its description.
const Table::LevelCfg* LongestGeneratedRow() {
    const Table::LevelCfg* best = nullptr;
    for (int id = 1; id <= Level::GetLevelCfgCount(); ++id) {
        const Table::LevelCfg* row = Level::GetLevelCfg(id);
        if (row && row->isauto == 1 && (!best || row->level.size() > best->level.size()))
            best = row;
    }
    return best;
}

// Level 45 of the game (the row it plays), the heaviest of the shipped levels.
const Table::LevelCfg* Level45() {
    return Level::GetLevelCfg(Level::GetLevelId(45 - 1));
}

// The authored map with the most nodes, with the row of a table that plays it.
const Table::LevelCfg* LargestMapRow() {
    static Table::LevelCfg chosen;
    size_t bestNodes = 0;
    for (const char* variant : Table::LevelCfg::kVariants) {
        auto table =
            Table::LoadTable<Table::LevelCfg>(Table::LevelCfg::FileNameForVariant(variant));
        for (const Table::LevelCfg& row : table.rows) {
            if (row.isauto != 0) continue;
            engine::TemplatePtr t = engine::Resources::LoadTemplate(kMapFolder + row.level);
            if (t && t->nodeCount() > bestNodes) {
                bestNodes = t->nodeCount();
                chosen = row;
            }
        }
    }
    return bestNodes > 0 ? &chosen : nullptr;
}

// A scene like the game's: its collision matrix, a main camera and the render settings the
// level dresses.
void Stage(engine::Scene& scene) {
    scene.MakeCurrent();
    GameLayers::ApplyCollisionMatrix(scene);
    LevelEnvironment::Install(scene);
    engine::SceneObject* cam = scene.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    scene.CreateObject("RenderSettings")->AddComponent<engine::RenderSettings>();
}

struct Build {
    engine::SceneObject* root = nullptr;
    double ms = 0;
    double slowestFrameMs = 0;
    double slowestFrameCpuMs = 0;
    bool finished = false;
};

// One frame, timed into the build's slowest.
void TimedFrame(engine::Scene& scene, Build& b) {
    const Clock::time_point start = Clock::now();
    const double cpu = ThreadCpuMs();
    scene.Frame(1.0f / 60);
    b.slowestFrameMs = std::max(b.slowestFrameMs, Ms(Clock::now() - start));
    b.slowestFrameCpuMs = std::max(b.slowestFrameCpuMs, ThreadCpuMs() - cpu);
}

// From the row to the level's first frame: the pieces arrive one load at a time, then the
// level's own start dresses it. The call that starts the build is timed as a frame too (the
// game makes it inside one).
Build BuildLevel(engine::Scene& scene, const Table::LevelCfg& row) {
    Build b;
    const Clock::time_point start = Clock::now();
    const double cpu = ThreadCpuMs();
    b.root = Level::GenLevelFromRow(row, nullptr);
    b.root->SetActive(true);
    b.slowestFrameMs = Ms(Clock::now() - start);
    b.slowestFrameCpuMs = ThreadCpuMs() - cpu;
    for (int i = 0; i < 200 && !b.finished; ++i) {
        TimedFrame(scene, b);
        b.finished = b.root->GetComponentInChildren<Level>(true) != nullptr;
    }
    if (b.finished) TimedFrame(scene, b);  // the level's first frame: its parts start
    b.ms = Ms(Clock::now() - start);
    return b;
}

void Reset(engine::Scene& scene, engine::SceneObject* root) {
    scene.DestroyImmediate(root);  // as the game clears its level node
    scene.Frame(1.0f / 60);
}

void BM_BuildLevel(benchmark::State& state, const Table::LevelCfg* (*pick)()) {
    RegisterGame();
    engine::LogCapture log;
    engine::Scene scene;
    Stage(scene);
    const Table::LevelCfg* row = pick();
    if (!row) {
        state.SkipWithError("no such level row");
        return;
    }
    const Table::LevelCfg copy = *row;  // table lookups may be reloaded meanwhile
    engine::SeedGlobalRandom(1);
    auto fail = [&](const std::string& why) { state.SkipWithError(why.c_str()); };
    // The first cycle fills the template cache; what is left after it is the baseline.
    Build first = BuildLevel(scene, copy);
    if (!first.finished) return fail("the level never finished building");
    const size_t objectsPerLevel = scene.ObjectCount();
    Reset(scene, first.root);
    const size_t baseObjects = scene.ObjectCount();
    const double baseHeap = HeapKiB();
    if (!log.Lines().empty()) return fail("logged: " + log.Lines().front());

    double slowest = 0, slowestCpu = 0, resetMs = 0;
    std::vector<double> perBuild;
    int cycles = 0;
    for (auto _ : state) {
        Build b = BuildLevel(scene, copy);
        state.SetIterationTime(b.ms / 1000.0);
        if (!b.finished) return fail("the level never finished building");
        slowest = std::max(slowest, b.slowestFrameMs);
        slowestCpu = std::max(slowestCpu, b.slowestFrameCpuMs);
        perBuild.push_back(b.slowestFrameMs);
        const Clock::time_point t = Clock::now();
        Reset(scene, b.root);
        resetMs += Ms(Clock::now() - t);
        ++cycles;
        if (!log.Lines().empty()) return fail("logged: " + log.Lines().front());
    }
    state.counters["slowest_frame_ms"] = slowest;
    state.counters["slowest_frame_cpu_ms"] = slowestCpu;
    state.counters["median_slowest_frame_ms"] = Median(perBuild);
    state.counters["reset_ms"] = resetMs / std::max(cycles, 1);
    state.counters["objects_per_level"] = static_cast<double>(objectsPerLevel - baseObjects);
    state.counters["cycles"] = cycles;
    state.counters["live_objects"] = static_cast<double>(scene.ObjectCount());
    state.counters["live_object_growth"] =
        static_cast<double>(scene.ObjectCount()) - static_cast<double>(baseObjects);
    state.counters["heap_growth_KiB"] = HeapKiB() - baseHeap;
}

BENCHMARK_CAPTURE(BM_BuildLevel, longest_generated_row, &LongestGeneratedRow)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_BuildLevel, level_45, &Level45)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_BuildLevel, largest_authored_map, &LargestMapRow)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200)
    ->UseManualTime();

}  // namespace
