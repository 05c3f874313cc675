// Cost of one physics step per nail in flight, with nails stuck in a wall as in a long run.
// The step is timed (processor time) first with the stuck nails alone, then with the flying
// ones added: the difference, shared by the flying nails, is their cost (us_per_nail). It
// should stay flat as the count grows. A field fails when a nail did not do what the timing
// assumes or anything was logged.
#include <benchmark/benchmark.h>

#include <time.h>

#include <numeric>
#include <string>
#include <vector>

#include "engine/core/layers.h"
#include "engine/core/log.h"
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

// A wall with `stuck` nails in it and `flying` nails in the air far from anything.
class NailField {
public:
    NailField(int flying, int stuck) {
        GameLayers::Register();
        scene_.MakeCurrent();
        engine::SceneObject* wall = scene_.CreateObject("wall");
        wall->SetLayer(engine::Layers::NameToLayer("Obstacle"));
        wall->SetTag("Obstacle");
        wall->transform().SetPosition({0, 0, 20});
        wall->AddComponent<engine::BoxCollider>()->SetSize({40, 40, 0.2f});
        engine::Random random(3);
        // Stuck nails: fired first and left to hit the wall.
        std::vector<Bullet*> wallNails;
        for (int i = 0; i < stuck; ++i)
            wallNails.push_back(MakeNail(
                scene_, {random.Range(-15.f, 15.f), random.Range(-15.f, 15.f), 18}, {0, 0, 60}));
        for (int i = 0; i < 10; ++i)
            scene_.Frame(0.02f);
        for (Bullet* b : wallNails) {
            if (b->isMoving) error_ = "a nail meant for the wall is still flying";
            // In play a stuck nail goes after four seconds and new ones take its place; here
            // the same ones stay, so the count holds through the timing.
            b->StopAllRoutines();
            stuck_.emplace_back(b);
        }
        stuckOnlyUs_ = MeanStepUs(scene_, 50);
        // Flying nails: slow and far from anything, so they stay in the air through the run.
        for (int i = 0; i < flying; ++i) {
            Bullet* b = MakeNail(
                scene_, {random.Range(-15.f, 15.f), random.Range(-15.f, 15.f), -50}, {0, 0, -0.6f});
            b->moveMaxDis = 1e9f;
            b->gravityScale = 0;
            air_.push_back(b);
        }
        scene_.Frame(0.02f);
    }
    // Processor microseconds of one step.
    double Step() {
        scene_.MakeCurrent();
        const double start = ThreadCpuUs();
        scene_.Frame(0.02f);
        return ThreadCpuUs() - start;
    }
    // Empty when the nails did what the timing assumes and nothing was logged.
    std::string Check() const {
        if (!error_.empty()) return error_;
        if (const std::vector<std::string> lines = log_.Lines(); !lines.empty())
            return "logged: " + lines.front();
        for (const auto& b : stuck_)
            if (!b.Get() || !b->sceneObject().activeInHierarchy())
                return "a stuck nail left the wall: the stuck-only step does not hold";
        for (Bullet* b : air_)
            if (!b->isMoving || !(b->moveDis > 0))
                return "flying nails stopped: the step did not time what it claims";
        return {};
    }
    double stuckOnlyUs() const { return stuckOnlyUs_; }
    int flying() const { return static_cast<int>(air_.size()); }

private:
    engine::LogCapture log_;  // first: it hears everything the scene does
    engine::Scene scene_;
    std::vector<Bullet*> air_;
    std::vector<engine::Handle<Bullet>> stuck_;
    std::string error_;
    double stuckOnlyUs_ = 0;
};

void BM_NailFlight(benchmark::State& state) {
    const int stuck = static_cast<int>(state.range(1));
    NailField field(static_cast<int>(state.range(0)), stuck);
    double us = 0;
    for (auto _ : state)
        us += field.Step();
    if (const std::string error = field.Check(); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    const double stepUs = us / double(state.iterations());
    state.counters["flying"] = field.flying();
    state.counters["stuck"] = stuck;
    state.counters["step_us"] = stepUs;
    state.counters["stuck_only_step_us"] = field.stuckOnlyUs();
    state.counters["us_per_nail"] = (stepUs - field.stuckOnlyUs()) / field.flying();
}
BENCHMARK(BM_NailFlight)
    ->Args({75, 300})
    ->Args({300, 300})
    ->Args({600, 300})
    ->Args({1200, 300})
    ->Args({2400, 300})
    ->Args({300, 2400})
    ->Unit(benchmark::kMicrosecond);

// The goal in one figure: the cost per flying nail with 2,400 in the air over that with 75
// (each field with 300 stuck nails), from the mean step of each field played on its own. The
// mean, not the median: nails re-sort in the broadphase every few steps all together, and
// those steps are part of the cost. It should stay at or under 1.5.
void BM_NailCostRatio(benchmark::State& state) {
    NailField few(75, 300), many(2400, 300);
    std::vector<double> fewUs, manyUs;
    for (auto _ : state)
        fewUs.push_back(few.Step());
    for (int i = 0; i < int(fewUs.size()); ++i)
        manyUs.push_back(many.Step());
    for (const NailField* f : {&few, &many}) {
        if (const std::string error = f->Check(); !error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    auto mean = [](const std::vector<double>& v) {
        return std::accumulate(v.begin(), v.end(), 0.0) / double(v.size());
    };
    const double perFew = (mean(fewUs) - few.stuckOnlyUs()) / few.flying();
    const double perMany = (mean(manyUs) - many.stuckOnlyUs()) / many.flying();
    state.counters["us_per_nail_75"] = perFew;
    state.counters["us_per_nail_2400"] = perMany;
    state.counters["ratio"] = perMany / perFew;
}
BENCHMARK(BM_NailCostRatio)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace
