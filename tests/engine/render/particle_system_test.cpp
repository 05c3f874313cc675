/*
 * Runs particle systems inside a real Scene and checks the result after a chosen time: how many
 * particles live, whether the system still plays, and what velocity, size, colour and batch come
 * out. The fixture builds a one-shot burst with a fixed seed, a test adjusts its fields, and scene
 * frames or a direct Simulate call move time on. Emission settings go in before the first step,
 * because the burst at time 0 fires within it. Expected counts follow from durations, rates and
 * lifetimes, so changing one of these numbers means working out the others again.
 */
#include "engine/render/particle_system.h"

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"

using namespace engine;

namespace {

class ParticleSystemTest : public ::testing::Test {
protected:
    // A one-shot burst of `count` particles living `life` seconds.
    ParticleSystem* Burst(int count, float life) {
        SceneObject* o = scene_.CreateObject("Effect");
        auto* ps = o->AddComponent<ParticleSystem>();
        ps->looping = false;
        ps->duration = 0.5f;
        // With no steady rate the burst is the sole source of particles, so a test can expect an
        // exact count.
        ps->rateOverTime = 0;
        ps->burstTimes = {0};
        ps->burstCounts = {count};
        // Both ends of the range are equal, so the particles of one burst all expire together.
        ps->startLifetime = {life, life};
        ps->randomSeed = 7;
        return ps;
    }
    void Run(float seconds, float step = 0.02f) {
        // The small margin keeps rounding in the summed t from adding a frame: 0.5 s at 0.02 s is
        // meant to be 25 steps, not 26.
        for (float t = 0; t < seconds - 1e-4f; t += step)
            scene_.Frame(step);
    }
    Scene scene_;
};

}  // namespace

TEST_F(ParticleSystemTest, BurstLivesItsLifetimeThenTheSystemIsNoLongerAlive) {
    ParticleSystem* ps = Burst(12, 1.0f);
    scene_.Frame(0.02f);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 12);
    // Now 0.52 s have passed: beyond the 0.5 s cycle, but well short of the 1 s lifetime. This is
    // the gap in which a system no longer plays yet is still alive.
    Run(0.5f);
    EXPECT_FALSE(ps->isPlaying()) << "a single cycle of 0.5 s has ended";
    EXPECT_TRUE(ps->IsAlive()) << "its particles still live";
    EXPECT_EQ(ps->particleCount(), 12);
    Run(0.6f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
    EXPECT_TRUE(ps->isStopped());
}

TEST_F(ParticleSystemTest, StopActionsRunOnceWhenTheLastParticleIsGone) {
    ParticleSystem* destroyed = Burst(3, 0.3f);
    destroyed->stopAction = ParticleStopAction::Destroy;
    // A handle is needed here, since a raw pointer would dangle once the stop action destroys the
    // object. The disabled object below survives, so a plain pointer is enough for it.
    Handle<SceneObject> destroyedObject(&destroyed->sceneObject());

    ParticleSystem* disabled = Burst(3, 0.3f);
    disabled->stopAction = ParticleStopAction::Disable;
    SceneObject* disabledObject = &disabled->sceneObject();

    ParticleSystem* called = Burst(3, 0.3f);
    called->stopAction = ParticleStopAction::Callback;
    int calls = 0;
    called->onStopped = [&] { ++calls; };

    Run(0.2f);
    EXPECT_TRUE(destroyedObject);
    EXPECT_TRUE(disabledObject->activeSelf());
    EXPECT_EQ(calls, 0);
    // At 0.8 s both conditions for stopping are met: the particles died at about 0.3 s and the
    // cycle ended at 0.5 s. The further run below shows that the callback does not repeat.
    Run(0.6f);
    EXPECT_FALSE(destroyedObject);
    EXPECT_FALSE(disabledObject->activeSelf());
    EXPECT_EQ(calls, 1);
    Run(0.5f);
    EXPECT_EQ(calls, 1);
}

TEST_F(ParticleSystemTest, LoopingKeepsEmittingAtItsRateUntilStopped) {
    SceneObject* o = scene_.CreateObject("Smoke");
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->duration = 1;
    ps->rateOverTime = 20;
    // A lifetime of 10 s outlasts the whole test, so nothing expires and the count is rate times
    // time: 20 * 3 = 60, give or take one for rounding.
    ps->startLifetime = {10, 10};
    ps->stopAction = ParticleStopAction::Callback;
    int calls = 0;
    ps->onStopped = [&] { ++calls; };
    Run(3.0f);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_NEAR(ps->particleCount(), 60, 1);

    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->IsAlive());
    const int left = ps->particleCount();
    Run(1.0f);
    EXPECT_EQ(ps->particleCount(), left) << "no new particles after a stop";
    EXPECT_EQ(calls, 0);
    // Passing true also removes the live particles, which completes the stop within the call: the
    // callback has run before any further frame.
    ps->Stop(true);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_EQ(calls, 1);
}

TEST_F(ParticleSystemTest, PlayOnAwakeOffWaitsForPlayAndMaxParticlesCaps) {
    SceneObject* o = scene_.CreateObject("Sparks");
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->rateOverTime = 1000;
    ps->maxParticles = 50;
    Run(0.5f);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0);
    ps->Play();
    Run(0.5f);
    // Half a second at 1000 per second would give 500 particles, so the cap of 50 is what decides.
    EXPECT_EQ(ps->particleCount(), 50);
}

TEST_F(ParticleSystemTest, BurstsRepeatEveryCycleOfALoop) {
    ParticleSystem* ps = Burst(5, 10);
    ps->looping = true;
    ps->duration = 1;
    ps->burstTimes = {0, 0.5f};
    ps->burstCounts = {5, 2};
    Run(2.5f);
    // Bursts of 5 fall at 0, 1 and 2 s and bursts of 2 at 0.5, 1.5 and 2.5 s, the last one right
    // at the end of the run. With a 10 s lifetime all 21 are still there.
    EXPECT_EQ(ps->particleCount(), 3 * 5 + 3 * 2);
}

TEST_F(ParticleSystemTest, GravityPullsDownAndTheConeOpensAlongForward) {
    ParticleSystem* ps = Burst(40, 5);
    ps->startSpeed = {4, 4};
    ps->shapeAngle = 20;
    ps->shapeRadius = 0.1f;
    scene_.Frame(0.02f);
    for (const Particle& p : ps->particles()) {
        // One degree of slack on the 20 degree cone: the forward part of the velocity must exceed
        // 4 * cos 21 = 3.73.
        EXPECT_GT(p.velocity.z, 4 * std::cos(21 * kDeg2Rad));
        EXPECT_NEAR(p.velocity.Magnitude(), 4, 0.1f);
    }
    // Gravity is switched on after the first frame, so the checks above see the launch velocities.
    // The bound below allows for the steepest upward launch, 4 * sin 20 = 1.37: even that particle
    // must have lost more than 9.
    ps->gravityModifier = 1;
    Run(1.0f);
    for (const Particle& p : ps->particles())
        EXPECT_LT(p.velocity.y, -9.0f + 4.0f * std::sin(20 * kDeg2Rad));
}

TEST_F(ParticleSystemTest, SizeAndColourFollowTheLifetimeCurves) {
    ParticleSystem* ps = Burst(1, 1);
    ps->startSize = {2, 2};
    ps->sizeOverLifetime = {1, 0};
    ps->colorOverLifetimeEnd = {1, 1, 1, 0};
    ps->sceneObject().transform().SetLocalScale({3, 3, 3});
    scene_.Frame(0.02f);
    Run(0.5f);
    const Particle& p = ps->particles().at(0);
    // With a lifetime of 1 s, age in seconds equals the share of life spent. Near 0.5 the size is
    // start size 2 times scale 3 times 0.5, about 3; Shape scaling below drops the factor 3 and
    // leaves about 1.
    EXPECT_NEAR(ps->WorldSize(p), 2 * 3 * (1 - p.age), 1e-3f);
    EXPECT_NEAR(ps->ColorOf(p).a, 1 - p.age, 1e-3f);
    ps->scalingMode = ParticleScaling::Shape;
    EXPECT_NEAR(ps->WorldSize(p), 2 * (1 - p.age), 1e-3f);
}

TEST_F(ParticleSystemTest, DrawnAsOneBillboardPerParticleOnTheNullDevice) {
    scene_.CreateObject("Camera")->AddComponent<Camera>();
    ParticleSystem* ps = Burst(9, 2);
    ps->sceneObject().transform().SetPosition({0, 0, 10});
    scene_.Frame(0.02f);
    auto device = std::make_unique<NullRenderDevice>();
    // The renderer takes ownership of the device, so the raw pointer is fetched before the move
    // and is valid while the renderer lives.
    NullRenderDevice* null = device.get();
    Renderer renderer(std::move(device));
    renderer.Render(scene_, 540, 960);
    ASSERT_EQ(null->batches().size(), 1u);
    EXPECT_EQ(null->batches()[0].instances.size(), 9u);
    EXPECT_TRUE(null->batches()[0].state.blends());
    EXPECT_TRUE(null->batches()[0].texture);  // the soft spot
}

TEST_F(ParticleSystemTest, ALongStepCrossingCyclesFiresEveryCyclesBurst) {
    ParticleSystem* ps = Burst(3, 100);
    ps->looping = true;
    ps->duration = 1;
    ps->Play();
    ps->Simulate(2.5f);
    EXPECT_EQ(ps->particleCount(), 9) << "cycles starting at 0, 1 and 2";
    // Shortening the cycle below the time already spent starts a new cycle at once.
    ps->duration = 0.2f;
    // The third cycle is already 0.5 s old, past the new 0.2 s length. One fresh burst is
    // expected, 9 + 3 = 12, not one for each 0.2 s that would fit into the elapsed time.
    ps->Simulate(0.1f);
    EXPECT_EQ(ps->particleCount(), 12);
    EXPECT_TRUE(ps->isPlaying());
}
