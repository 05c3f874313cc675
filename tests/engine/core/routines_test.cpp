/*
 * Checks callbacks scheduled through a scene's routines, which advance with Frame and are tied to
 * an owning component. Delay fires once and Repeat keeps firing until stopped. Time is scaled game
 * time, and destroying or deactivating the owner's object ends what it had pending.
 */
#include <gtest/gtest.h>

#include "engine/core/scene.h"

using namespace engine;

namespace {

class Owner : public Component {
    ENGINE_COMPONENT(Owner)
};

TEST(Routines, ZeroDelayRunsOnTheNextFrameNotAtOnce) {
    Scene scene;
    auto* owner = scene.CreateObject("o")->AddComponent<Owner>();
    int calls = 0;
    scene.routines().Delay(owner, 0, [&] { ++calls; });
    EXPECT_EQ(calls, 0);
    scene.Frame(1.0f / 60);
    EXPECT_EQ(calls, 1);
    scene.Frame(1.0f / 60);
    EXPECT_EQ(calls, 1) << "one shot";
}

TEST(Routines, DelayCountsScaledGameTime) {
    Scene scene;
    auto* owner = scene.CreateObject("o")->AddComponent<Owner>();
    int calls = 0;
    scene.routines().Delay(owner, 1.0f, [&] { ++calls; });
    scene.time().timeScale = 0.5f;
    for (int i = 0; i < 100; ++i)
        scene.Frame(0.01f);  // 0.5 s of game time
    EXPECT_EQ(calls, 0);
    // 201 frames of 0.01 s at half speed make 1.005 s; the extra frame keeps float rounding from
    // leaving the sum just short of 1 s.
    for (int i = 0; i < 101; ++i)
        scene.Frame(0.01f);
    EXPECT_EQ(calls, 1);
}

TEST(Routines, RepeatKeepsItsPeriodAndStopsWithItsOwner) {
    Scene scene;
    SceneObject* o = scene.CreateObject("o");
    auto* owner = o->AddComponent<Owner>();
    int calls = 0;
    scene.routines().Repeat(owner, 0, 0.1f, [&] { ++calls; });
    for (int i = 0; i < 100; ++i)
        scene.Frame(0.01f);  // 1 s
    // The first call has no delay, so 1 s at a period of 0.1 s gives 10 or 11 calls, depending on
    // how rounding treats the last one.
    EXPECT_GE(calls, 10);
    EXPECT_LE(calls, 11);
    scene.Destroy(o);
    scene.Frame(0.01f);
    const int before = calls;
    for (int i = 0; i < 50; ++i)
        scene.Frame(0.01f);
    EXPECT_EQ(calls, before);
    EXPECT_EQ(scene.routines().Count(), 0u);
}

TEST(Routines, StopFromInsideTheCallbackAndStartNewOnes) {
    Scene scene;
    auto* owner = scene.CreateObject("o")->AddComponent<Owner>();
    int a = 0, b = 0;
    // Declared beforehand because the callback captures it by reference. It holds the real handle
    // by the time the callback runs in a later frame.
    RoutineHandle h;
    h = scene.routines().Repeat(owner, 0, 0.01f, [&] {
        ++a;
        scene.routines().Stop(h);
        // Adds a routine while routines are being run; it still has to fire exactly once within
        // the five frames.
        scene.routines().Delay(owner, 0, [&] { ++b; });
    });
    for (int i = 0; i < 5; ++i)
        scene.Frame(0.01f);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
}

TEST(Routines, DelayEndsWhenItsObjectIsDeactivated) {
    Scene scene;
    SceneObject* o = scene.CreateObject("o");
    auto* owner = o->AddComponent<Owner>();
    int calls = 0;
    scene.routines().Delay(owner, 0.05f, [&] { ++calls; });
    o->SetActive(false);
    for (int i = 0; i < 10; ++i)
        scene.Frame(0.01f);
    // Reactivating must not revive the delay: it was dropped on deactivation, not paused.
    o->SetActive(true);
    for (int i = 0; i < 10; ++i)
        scene.Frame(0.01f);
    EXPECT_EQ(calls, 0);
}

}  // namespace
