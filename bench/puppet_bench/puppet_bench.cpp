// Cost of the puppets' own per-step work (pins, muscles, settling) for eight running puppets,
// and of a whole fixed step with them.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/humanoid_rig.h"
#include "engine/core/asset_paths.h"
#include "engine/core/build_paths.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/puppet/puppet.h"

namespace {

// Times a row of animated characters, each followed by a puppet, once for the puppet updates alone
// and once for whole frames. Both benchmarks build and warm up their own crowd before the timed
// loop, then divide the time by the number of puppets.
constexpr int kPuppets = 8;

struct Crowd {
    engine::Scene scene;
    std::vector<engine::Puppet*> puppets;

    Crowd() {
        engine::SetAssetRoot(std::filesystem::path(engine::BuildSourceDir()) / "assets");
        engine::SceneObject* floor = scene.CreateObject("Floor");
        // The box is 1 thick, so its centre at -0.5 puts the top at height 0, where the characters
        // stand.
        floor->transform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<engine::BoxCollider>()->SetSize({60, 1, 60});
        for (int i = 0; i < kPuppets; ++i) {
            engine::SceneObject* root = scene.CreateObject("Character");
            root->transform().SetPosition({2.0f * static_cast<float>(i), 0, 0});
            engine::SceneObject* body = engine::HumanoidRig::Build(scene, {}, &root->transform());
            auto* animator = body->AddComponent<engine::Animator>();
            animator->SetController("Anim/Soldier");
            animator->SetFloat("Forward", 0.5f);
            auto* puppet =
                scene.CreateObject("Puppet", &root->transform())->AddComponent<engine::Puppet>();
            puppet->target = body;
            puppets.push_back(puppet);
        }
        // Runs 0.6 seconds of warm-up, so start-up work stays out of the timings.
        for (int i = 0; i < 30; ++i)
            scene.Frame(0.02f);
    }
};

// The puppet update alone: what the puppets add on top of the physics step.
void BM_PuppetUpdatePerPuppet(benchmark::State& state) {
    Crowd crowd;
    for (auto _ : state) {
        // No frame runs between passes, so neither physics nor animation time is counted.
        for (engine::Puppet* p : crowd.puppets)
            p->FixedUpdate();
    }
    // The rate divides by seconds and the inversion flips it into microseconds per puppet: 1000
    // iterations in 0.4 s give 0.008 / 0.4 = 0.02, reported as 50.
    state.counters["puppet_update_us"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kPuppets * 1e-6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PuppetUpdatePerPuppet)->Unit(benchmark::kMicrosecond);

// A whole frame (animation, puppets, physics) with eight running puppets.
void BM_FrameWithEightPuppets(benchmark::State& state) {
    Crowd crowd;
    for (auto _ : state)
        crowd.scene.Frame(0.02f);
    // This is the whole frame shared out over the puppets, floor and animation included, not the
    // cost of adding one more.
    state.counters["frame_us_per_puppet"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kPuppets * 1e-6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithEightPuppets)->Unit(benchmark::kMicrosecond);

}  // namespace
