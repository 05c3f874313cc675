/*
 * Steps small effect components frame by frame and checks what they did to an object's transform
 * or to its lifetime. The fixture makes its scene current before each test body, and its frames
 * advance a fixed 0.02 s, so a time in a test is really a count of frames. Objects that are
 * expected to vanish are watched through a handle, which turns false once the object is destroyed,
 * where a plain pointer would dangle.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/scene.h"
#include "engine/render/particle_system.h"
#include "game/base/particle_auto_destroy.h"
#include "game/player/fx/auto_destroy.h"
#include "game/player/fx/auto_rotate.h"
#include "game/player/fx/floating.h"
#include "game/player/fx/follow.h"
#include "game/player/fx/particle_scale.h"

using engine::Vec3;

namespace {

class FxHelpersTest : public ::testing::Test {
protected:
    void SetUp() override { scene.MakeCurrent(); }
    // Rounds to the nearest whole number of frames. The float quotient can land just under an
    // integer, and the cast alone would then drop a frame; with 0.5 added, 0.4 s gives 20 frames.
    void Run(float seconds) {
        for (int i = 0, n = int(seconds / 0.02f + 0.5f); i < n; ++i)
            scene.Frame(0.02f);
    }
    engine::Scene scene;
};

TEST_F(FxHelpersTest, FollowKeepsToItsTargetAndStaysWhenItIsGone) {
    engine::SceneObject* target = scene.CreateObject("target");
    engine::SceneObject* o = scene.CreateObject("follower");
    o->AddComponent<Follow>()->target = target;
    target->transform().SetPosition({1, 2, 3});
    scene.Frame(0.02f);
    EXPECT_EQ(o->transform().position(), (Vec3{1, 2, 3}));
    // The follower must cope with a dead target and hold its last position instead of jumping to
    // the origin.
    scene.Destroy(target);
    scene.Frame(0.02f);
    scene.Frame(0.02f);
    EXPECT_EQ(o->transform().position(), (Vec3{1, 2, 3}));
}

TEST_F(FxHelpersTest, FloatingBobsByItsOffsetOnceEveryFrequencySeconds) {
    engine::SceneObject* o = scene.CreateObject("coin");
    o->transform().SetLocalPosition({0, 5, 0});
    // The fields are filled in before the component is attached, because attaching already uses
    // them: amplitude is checked below with no frame run in between. It is the angular speed, 2π /
    // 2 s = π per second.
    auto f = std::make_unique<Floating>();
    f->offset = {0, 1, 0};
    f->frequency = 2;
    f->playAwake = true;
    Floating* floating = static_cast<Floating*>(o->AddComponent(std::move(f)));
    EXPECT_NEAR(floating->amplitude, engine::kPi, 1e-5f);
    // The phase need not start at zero, so the test measures the advance from here and not the
    // absolute value.
    const float startTick = floating->tick;
    float lo = 100, hi = -100;
    // One full period, so both extremes are passed. The phase moves about 0.063 per frame, so the
    // nearest sample misses a peak by far less than the 0.01 allowed below.
    for (int i = 0; i < 100; ++i) {  // 2 s
        scene.Frame(0.02f);
        lo = std::min(lo, o->transform().localPosition().y);
        hi = std::max(hi, o->transform().localPosition().y);
        EXPECT_NEAR(o->transform().localPosition().y, 5 + std::sin(floating->tick), 1e-4f);
    }
    EXPECT_NEAR(floating->tick - startTick, 2 * engine::kPi, 1e-3f);
    EXPECT_NEAR(hi, 6, 0.01f);
    EXPECT_NEAR(lo, 4, 0.01f);
    // Stopping puts the object back on its rest height, wherever in the cycle it was.
    floating->Stop();
    scene.Frame(0.02f);
    EXPECT_EQ(o->transform().localPosition(), (Vec3{0, 5, 0}));
}

TEST_F(FxHelpersTest, FloatingWithZeroFrequencyCyclesOncePerSecondAndWaitsForPlay) {
    engine::SceneObject* o = scene.CreateObject("coin");
    // Attached with nothing set, so the values below are there before the first frame. The
    // starting phase may lie anywhere within one turn.
    Floating* floating = o->AddComponent<Floating>();
    EXPECT_EQ(floating->frequency, 1);
    EXPECT_FALSE(floating->animate);
    EXPECT_GE(floating->tick, 0);
    EXPECT_LE(floating->tick, 2 * engine::kPi);
}

TEST_F(FxHelpersTest, AutoRotateTurnsByItsSpeedTimesFrameTime) {
    engine::SceneObject* o = scene.CreateObject("spinner");
    o->AddComponent<AutoRotate>()->rotataSpeed = {0, 90, 0};
    // Fifty frames of 1.8 degrees make a quarter turn about y, which carries forward from +z to
    // +x.
    Run(1.0f);
    const Vec3 fwd = o->transform().forward();
    EXPECT_NEAR(fwd.x, 1, 1e-3f);
    EXPECT_NEAR(fwd.z, 0, 1e-3f);
}

TEST_F(FxHelpersTest, AutoDestroyAfterItsDelay) {
    engine::SceneObject* o = scene.CreateObject("shell");
    auto d = std::make_unique<AutoDestroy>();
    d->delay = 0.5f;
    o->AddComponent(std::move(d));
    engine::Handle<engine::SceneObject> h(o);
    // Checked on both sides of the 0.5 s delay, at 0.4 s and at 0.6 s, with a margin of several
    // frames.
    Run(0.4f);
    EXPECT_TRUE(h);
    Run(0.2f);
    EXPECT_FALSE(h);
}

TEST_F(FxHelpersTest, AutoDestroyOnlyByTheBoundsThatAreSet) {
    engine::SceneObject* o = scene.CreateObject("debris");
    o->AddComponent<AutoDestroy>()->minY = -10;
    engine::Handle<engine::SceneObject> h(o);
    // x and z are far out while y is still above -10, so a limit that was never set must not count
    // as a limit of zero.
    o->transform().SetPosition({1e6f, -9, -1e6f});
    Run(0.1f);
    EXPECT_TRUE(h);
    o->transform().SetPosition({0, -10.5f, 0});
    Run(0.1f);
    EXPECT_FALSE(h);
}

// Builds ten particles in one burst at time zero with no steady emission and a fixed lifetime of
// 0.6 s, so the end of the effect is predictable. The particle system is configured and attached
// first, so that it is already present when ParticleAutoDestroy arrives. The scene owns the
// returned object.
engine::SceneObject* Effect(engine::Scene& scene, bool looping) {
    engine::SceneObject* o = scene.CreateObject("effect");
    auto ps = std::make_unique<engine::ParticleSystem>();
    ps->looping = looping;
    ps->duration = 0.2f;
    ps->startLifetime = {0.6f, 0.6f};
    ps->rateOverTime = 0;
    ps->burstTimes = {0};
    ps->burstCounts = {10};
    o->AddComponent(std::move(ps));
    o->AddComponent<ParticleAutoDestroy>();
    return o;
}

TEST_F(FxHelpersTest, SingleCycleEffectIsRemovedWhenItsParticlesAreGone) {
    engine::Handle<engine::SceneObject> h(Effect(scene, false));
    // The burst needs a frame to be emitted before particles can be counted.
    scene.Frame(0.02f);
    EXPECT_GT(h->GetComponent<engine::ParticleSystem>()->particleCount(), 0);
    Run(0.4f);  // emission ended at 0.2 s; the burst lives until about 0.62 s
    EXPECT_TRUE(h);
    Run(0.4f);
    EXPECT_FALSE(h);
}

TEST_F(FxHelpersTest, LoopingEffectIsRemovedAfterItsDuration) {
    engine::Handle<engine::SceneObject> h(Effect(scene, true));
    // Bursts 0.2 s apart with particles living 0.6 s never leave a looping effect empty, so its
    // removal has to go by time. The object outlives the 0.2 s duration itself: it is still there
    // at 0.9 s and gone by 1.1 s.
    Run(0.9f);
    EXPECT_TRUE(h);
    Run(0.2f);
    EXPECT_FALSE(h);
}

TEST_F(FxHelpersTest, ParticleScaleForcesLocalScaleOnEverySystemBelow) {
    engine::SceneObject* root = scene.CreateObject("fx");
    root->AddComponent<ParticleScale>()->psScaleFloat = 0.25f;
    engine::SceneObject* child = scene.CreateObject("sparks", &root->transform());
    auto* ps = child->AddComponent<engine::ParticleSystem>();
    // Mode and scale both start away from the expected values, so the checks can pass only if the
    // component on the root changed its child.
    ps->scalingMode = engine::ParticleScaling::Hierarchy;
    child->transform().SetLocalScale({3, 3, 3});
    scene.Frame(0.02f);
    EXPECT_EQ(ps->scalingMode, engine::ParticleScaling::Local);
    EXPECT_EQ(child->transform().localScale(), (Vec3{0.25f, 0.25f, 0.25f}));
}

}  // namespace
