// Cost of one physics step per nail in flight, with nails stuck in a wall as in a long run.
// The step is timed (processor time) first with the stuck nails alone, then with the flying
// ones added: the difference, shared by the flying nails, is their cost (us_per_nail). It
// should stay flat as the count grows.
#include <benchmark/benchmark.h>

#include <time.h>

#include "engine/core/layers.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "game/data/game_layers.h"
#include "game/player/projectiles/bullet.h"

namespace {

using engine::Vec3;

Bullet* MakeNail(engine::Scene& scene, const Vec3& pos, const Vec3& velocity) {
    engine::SceneObject* o = scene.CreateObject("nail");
    o->transform().SetPosition(pos);
    o->transform().SetRotation(engine::Quat::LookRotation(velocity.Normalized()));
    auto* rb = o->AddComponent<engine::Rigidbody>();
    rb->SetIsKinematic(true);
    rb->SetUseGravity(false);
    auto* c = o->AddComponent<engine::CapsuleCollider>();
    c->SetRadius(0.03f);
    c->SetHeight(0.8f);
    c->SetDirection(2);
    auto* b = o->AddComponent<Bullet>();
    b->bulletVelocity = velocity;
    b->length = 0.8f;
    b->collisionLayers = {"Enemy", "Obstacle", "Ground", "Prop", "NailedNail"};
    b->predictCollisionLayers = {"Obstacle"};
    return b;
}

// Microseconds of this thread's processor time: other programs on a busy machine do not
// count against the step.
double ThreadCpuUs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

// Mean microseconds of one frame holding exactly one fixed step.
double MeanStepUs(engine::Scene& scene, int steps) {
    const double start = ThreadCpuUs();
    for (int i = 0; i < steps; ++i)
        scene.Frame(0.02f);
    return (ThreadCpuUs() - start) / steps;
}

void BM_NailFlight(benchmark::State& state) {
    GameLayers::Register();
    const int flying = static_cast<int>(state.range(0));
    const int stuck = static_cast<int>(state.range(1));
    engine::Scene scene;
    scene.MakeCurrent();
    engine::SceneObject* wall = scene.CreateObject("wall");
    wall->SetLayer(engine::Layers::NameToLayer("Obstacle"));
    wall->SetTag("Obstacle");
    wall->transform().SetPosition({0, 0, 20});
    wall->AddComponent<engine::BoxCollider>()->SetSize({40, 40, 0.2f});
    engine::Random random(3);
    // Stuck nails: fired first and left to hit the wall.
    std::vector<Bullet*> wallNails;
    for (int i = 0; i < stuck; ++i)
        wallNails.push_back(MakeNail(
            scene, {random.Range(-15.f, 15.f), random.Range(-15.f, 15.f), 18}, {0, 0, 60}));
    for (int i = 0; i < 10; ++i)
        scene.Frame(0.02f);
    for (Bullet* b : wallNails) {
        if (b->isMoving) {
            state.SkipWithError("a nail meant for the wall is still flying");
            return;
        }
    }
    const double baseUs = MeanStepUs(scene, 50);
    // Flying nails: slow and far from anything, so they stay in the air through the run.
    std::vector<Bullet*> air;
    for (int i = 0; i < flying; ++i) {
        Bullet* b = MakeNail(scene, {random.Range(-15.f, 15.f), random.Range(-15.f, 15.f), -50},
                             {0, 0, -0.6f});
        b->moveMaxDis = 1e9f;
        b->gravityScale = 0;
        air.push_back(b);
    }
    scene.Frame(0.02f);
    const double start = ThreadCpuUs();
    for (auto _ : state)
        scene.Frame(0.02f);
    const double us = ThreadCpuUs() - start;
    int stillFlying = 0;
    for (Bullet* b : air)
        stillFlying += b->isMoving ? 1 : 0;
    if (stillFlying != flying) {
        state.SkipWithError("flying nails stopped: the step did not time what it claims");
        return;
    }
    const double stepUs = us / double(state.iterations());
    state.counters["flying"] = stillFlying;
    state.counters["stuck"] = stuck;
    state.counters["step_us"] = stepUs;
    state.counters["stuck_only_step_us"] = baseUs;
    state.counters["us_per_nail"] = (stepUs - baseUs) / flying;
}
BENCHMARK(BM_NailFlight)
    ->Args({75, 300})
    ->Args({300, 300})
    ->Args({1200, 300})
    ->Args({2400, 300})
    ->Args({300, 2400})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
