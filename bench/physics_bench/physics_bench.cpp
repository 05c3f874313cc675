// One fixed step of a heavy scene through our physics layer and on Bullet alone, their ratio
// measured side by side, and filtered ray casts against the scene.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "engine/core/random.h"
#include "engine/physics/physics_queries.h"
#include "heavy_scenes.h"

namespace {

using namespace physics_bench;
using Clock = std::chrono::steady_clock;

// Each scene lives for 5 s of play (boxes land and settle, ragdolls keep swaying), then is
// built again outside the timing, so every run sees the same mix of awake and asleep.
constexpr int kStepsPerRun = 250;

template <class SceneT, class StepFn>
void StepBenchmark(benchmark::State& state, StepFn step) {
    std::unique_ptr<SceneT> s;
    for (auto _ : state) {
        if (!s || s->steps() >= kStepsPerRun) {
            state.PauseTiming();
            s.reset();
            s = std::make_unique<SceneT>();
            state.ResumeTiming();
        }
        step(*s);
    }
}

void BM_HeavySceneStepEngine(benchmark::State& state) {
    StepBenchmark<EngineHeavyScene>(state, [](EngineHeavyScene& s) { s.Step(); });
}
BENCHMARK(BM_HeavySceneStepEngine)->Unit(benchmark::kMillisecond);

void BM_HeavySceneStepRawBullet(benchmark::State& state) {
    StepBenchmark<RawHeavyScene>(state, [](RawHeavyScene& s) { s.Step(); });
}
BENCHMARK(BM_HeavySceneStepRawBullet)->Unit(benchmark::kMillisecond);

// A whole engine frame (component calls included) around the same step, for reference.
void BM_HeavySceneFrameEngine(benchmark::State& state) {
    StepBenchmark<EngineHeavyScene>(state, [](EngineHeavyScene& s) { s.Frame(); });
}
BENCHMARK(BM_HeavySceneFrameEngine)->Unit(benchmark::kMillisecond);

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// Both worlds stepped in turn, so machine noise hits them alike; reports each median, the
// ratio of the medians and the ratio of the total times.
void BM_HeavySceneStepRatio(benchmark::State& state) {
    std::unique_ptr<EngineHeavyScene> ours;
    std::unique_ptr<RawHeavyScene> raw;
    std::vector<double> oursMs, rawMs;
    for (auto _ : state) {
        if (!ours || ours->steps() >= kStepsPerRun) {
            ours = std::make_unique<EngineHeavyScene>();
            raw = std::make_unique<RawHeavyScene>();
        }
        const auto t0 = Clock::now();
        raw->Step();
        const auto t1 = Clock::now();
        ours->Step();
        const auto t2 = Clock::now();
        const double r = std::chrono::duration<double, std::milli>(t1 - t0).count();
        const double e = std::chrono::duration<double, std::milli>(t2 - t1).count();
        rawMs.push_back(r);
        oursMs.push_back(e);
        state.SetIterationTime(e / 1000.0);
    }
    const double e = Median(oursMs), r = Median(rawMs);
    double eSum = 0, rSum = 0;
    for (size_t i = 0; i < oursMs.size(); ++i) {
        eSum += oursMs[i];
        rSum += rawMs[i];
    }
    state.counters["engine_ms"] = e;
    state.counters["raw_ms"] = r;
    state.counters["ratio"] = r > 0 ? e / r : 0;
    state.counters["ratio_total"] = rSum > 0 ? eSum / rSum : 0;
}
BENCHMARK(BM_HeavySceneStepRatio)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2000);

struct Rays {
    std::vector<engine::Vec3> origins, directions;
};

Rays MakeRays() {
    engine::Random random(42);
    Rays rays;
    for (int i = 0; i < 256; ++i) {
        const float a = random.Range(0.0f, 2 * engine::kPi);
        const engine::Vec3 from{std::cos(a) * 20, random.Range(0.5f, 6.0f), std::sin(a) * 20};
        const engine::Vec3 to{random.Range(-9.0f, 9.0f), random.Range(0.0f, 8.0f),
                              random.Range(-9.0f, 9.0f)};
        rays.origins.push_back(from);
        rays.directions.push_back((to - from).Normalized());
    }
    return rays;
}

// Closest hit on bones, boxes and ground, passing through the level's pillars; µs per ray.
void BM_FilteredRayCast(benchmark::State& state) {
    EngineHeavyScene s;
    for (int i = 0; i < 100; ++i)
        s.Step();
    const Rays rays = MakeRays();
    const int mask = (1 << kBones) | (1 << kBoxes) | (1 << kGround);
    size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        engine::RaycastHit hit;
        hits += engine::Physics::Raycast(s.scene(), rays.origins[i], rays.directions[i], hit, 60,
                                         mask, engine::QueryTriggerInteraction::Ignore);
        i = (i + 1) % rays.origins.size();
    }
    benchmark::DoNotOptimize(hits);
    state.counters["hit_rate"] =
        static_cast<double>(hits) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_FilteredRayCast)->Unit(benchmark::kMicrosecond);

// The same rays on plain Bullet (closest hit of anything), for reference.
void BM_RayCastRawBullet(benchmark::State& state) {
    RawHeavyScene s;
    for (int i = 0; i < 100; ++i)
        s.Step();
    const Rays rays = MakeRays();
    size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        const btVector3 from(rays.origins[i].x, rays.origins[i].y, rays.origins[i].z);
        const btVector3 to =
            from + btVector3(rays.directions[i].x, rays.directions[i].y, rays.directions[i].z) * 60;
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        s.world().rayTest(from, to, cb);
        hits += cb.hasHit();
        i = (i + 1) % rays.origins.size();
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_RayCastRawBullet)->Unit(benchmark::kMicrosecond);

}  // namespace
