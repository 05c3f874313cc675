// The bot plays a whole level headless, from start-up to the end of the run. Counters:
// simulated seconds per wall-clock second (goal: at least 8 on one core), peak resident
// memory of the process in MB (goal: under 300), and the slowest frame in ms. Further down:
// the heaviest level played in a window, and twenty levels on through the save with frame
// statistics.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/autoplay.h"
#include "engine/core/frame_stats.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "game/enemies/enemy.h"

namespace fs = std::filesystem;

namespace {

// The build's smoke run (PF_BENCH_SMOKE=1) only shows that each run still does its work: the
// long runs are cut to a few levels and frames, and their figures are not the goals'.
bool SmokeRun() {
    const char* v = std::getenv("PF_BENCH_SMOKE");
    return v && std::string_view(v) == "1";
}

// VmHWM of /proc/self/status: the peak resident set, in MB (0 when unreadable).
double PeakResidentMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    }
    return 0;
}

void BM_BotPlaysLevel(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    std::string tmpl = (fs::temp_directory_path() / "pinfall-bench-XXXXXX").string();
    const fs::path dir = mkdtemp(tmpl.data());
    int64_t frames = 0;
    double wall = 0, worstMs = 0;
    bool won = true;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        Options o;
        o.headless = true;
        o.autoplay = true;
        o.level = level;
        o.seed = 1;
        o.dataDir = dir;
        AutoplayHooks hooks;
        Clock::time_point last = Clock::now();
        hooks.afterFrame = [&](engine::Scene&, int64_t frame) {
            const Clock::time_point now = Clock::now();
            // Frame 1 carries the start-up (tables, first scene); it is not play.
            if (frame > 1)
                worstMs = std::max(worstMs,
                                   std::chrono::duration<double, std::milli>(now - last).count());
            last = now;
        };
        std::vector<AutoplayResult> results;
        const Clock::time_point start = Clock::now();
        RunAutoplay(o, results, hooks);
        wall += std::chrono::duration<double>(Clock::now() - start).count();
        for (const AutoplayResult& r : results) {
            frames += r.frames;
            won = won && r.result == "win";
        }
    }
    fs::remove_all(dir);
    state.counters["sim_s_per_wall_s"] = wall > 0 ? static_cast<double>(frames) / 60.0 / wall : 0;
    state.counters["peak_rss_mb"] = PeakResidentMb();
    state.counters["worst_frame_ms"] = worstMs;
    state.counters["frames"] =
        static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["won"] = won ? 1 : 0;
}

}  // namespace

// Level 3 (two route points) and level 12 (three points, a gate, a third kind of soldier).
BENCHMARK(BM_BotPlaysLevel)
    ->Arg(3)
    ->Arg(12)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

namespace {

// Lines a clean run logs; any other line means something went wrong (a missing template,
// a bad table row, a shader that did not build) and the frames are not the ones to measure.
bool ExpectedLogLine(std::string_view line) {
    return line.rfind("SdkLaunch: ", 0) == 0;
}

// The bot plays the heaviest level (24 enemies) in a window at 540x960 (SDL's offscreen
// driver when there is no display), as fast as frames come: the frame work times of --stats,
// drawing included (goal: p99 under 12 ms on llvmpipe), and what was drawn per frame and
// left out behind walls.
void BM_BotPlaysLevelInWindow(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const int frames = SmokeRun() ? 240 : 900;  // the first fights: the most enemies alive
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string tmpl = (fs::temp_directory_path() / "pinfall-bench-XXXXXX").string();
    const fs::path dir = mkdtemp(tmpl.data());
    std::optional<engine::FrameSummary> stats;
    std::optional<DrawCounts> draws;
    int shots = 0, hits = 0;
    size_t mostEnemies = 0;
    std::vector<std::string> unexpected;
    engine::LogSink previous = engine::SetLogSink([&](std::string_view line) {
        std::fprintf(stderr, "%.*s\n", int(line.size()), line.data());
        if (!ExpectedLogLine(line)) unexpected.emplace_back(line);
    });
    for (auto _ : state) {
        Options o;
        o.autoplay = true;
        o.window = true;
        o.stats = true;
        o.level = level;
        o.seed = 1;
        o.dataDir = dir;
        o.frames = frames;
        AutoplayHooks hooks;
        hooks.paced = false;
        hooks.afterFrame = [&](engine::Scene& scene, int64_t frame) {
            // Outside the timed frame; once a second is enough to see the level stand.
            if (frame % 60 == 0)
                mostEnemies = std::max(mostEnemies, scene.FindObjectsOfType<Enemy>().size());
        };
        std::vector<AutoplayResult> results;
        RunAutoplay(o, results, hooks);
        if (!results.empty()) {
            stats = results.front().stats;
            draws = results.front().draws;
            shots = results.front().shots;
            hits = results.front().hits;
        }
    }
    engine::SetLogSink(std::move(previous));
    fs::remove_all(dir);
    if (!unexpected.empty()) {
        const std::string what = "the run logged " + std::to_string(unexpected.size()) +
                                 " unexpected line(s), the first: " + unexpected.front();
        state.SkipWithError(what.c_str());
        return;
    }
    if (mostEnemies == 0 || shots == 0 || hits == 0) {
        state.SkipWithError("the level did not build or was not played: no enemies or no hits");
        return;
    }
    if (!stats || stats->frames < frames || !draws) {
        state.SkipWithError("no window, or the run ended early: nothing was measured");
        return;
    }
    state.counters["enemies"] = double(mostEnemies);
    state.counters["draw_calls_per_frame"] = draws->PerFrame(draws->drawCalls);
    state.counters["draw_calls_max"] = draws->maxDrawCalls;
    state.counters["triangles_per_frame"] = draws->PerFrame(draws->triangles);
    state.counters["instances_per_frame"] = draws->PerFrame(draws->instances);
    state.counters["occluded_per_frame"] = draws->PerFrame(draws->occluded);
    state.counters["frame_p50_ms"] = stats->p50Ms;
    state.counters["frame_p95_ms"] = stats->p95Ms;
    state.counters["frame_p99_ms"] = stats->p99Ms;
    state.counters["frame_max_ms"] = stats->maxMs;
    state.counters["frames"] = stats->frames;
    for (int i = 0; i < engine::kFramePhaseCount; ++i)
        state.counters[std::string("mean_") +
                       engine::FramePhaseName(static_cast<engine::FramePhase>(i)) + "_ms"] =
            stats->meanPhaseMs[size_t(i)];
}

}  // namespace

BENCHMARK(BM_BotPlaysLevelInWindow)
    ->Arg(45)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

namespace {

// The bot plays on through the save from a fresh one for 20 levels, headless, with frame
// statistics: the slowest frame of the whole run (goal: under 16.7 ms) and the worst 99th
// percentile of any level, with the phase of the slowest frame.
void BM_BotPlaysTwentyLevelsWithStats(benchmark::State& state) {
    const int levels = SmokeRun() ? 2 : 20;
    std::string tmpl = (fs::temp_directory_path() / "pinfall-bench-XXXXXX").string();
    const fs::path dir = mkdtemp(tmpl.data());
    std::vector<AutoplayResult> results;
    for (auto _ : state) {
        Options o;
        o.headless = true;
        o.autoplay = true;
        o.stats = true;
        o.levels = levels;
        o.seed = 1;
        o.dataDir = dir;
        results.clear();
        RunAutoplay(o, results);
    }
    fs::remove_all(dir);
    int won = 0;
    double maxMs = 0, worstP99 = 0;
    std::string phase;
    for (const AutoplayResult& r : results) {
        if (!r.stats) continue;
        won += r.result == "win" ? 1 : 0;
        worstP99 = std::max(worstP99, r.stats->p99Ms);
        if (r.stats->maxMs > maxMs) {
            maxMs = r.stats->maxMs;
            phase = engine::FramePhaseName(r.stats->worstPhase);
        }
    }
    if (won != levels) {
        state.SkipWithError("the bot did not win every level: the run is not the one measured");
        return;
    }
    state.SetLabel("slowest frame: " + phase);
    state.counters["frame_max_ms"] = maxMs;
    state.counters["worst_level_p99_ms"] = worstP99;
    state.counters["levels_won"] = won;
}

}  // namespace

BENCHMARK(BM_BotPlaysTwentyLevelsWithStats)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
