/*
 * Drives a real scene in steps of 1/60 s and reads the main camera's transform after the frames
 * have run. The fixture puts the brain on that camera; the tests set up virtual cameras on other
 * objects and expect the winning one's pose to reach it. Settings and target moves therefore come
 * before the Frames call meant to pick them up. The last test needs no scene and checks how shake
 * data is parsed and sampled.
 */
#include <gtest/gtest.h>

#include "engine/camera/camera_brain.h"
#include "engine/camera/camera_impulse.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

using namespace engine;

namespace {

class CameraRigTest : public ::testing::Test {
protected:
    VirtualCamera* MakeVcam(const char* name, Vec3 at, int priority) {
        auto* o = scene.CreateObject(name);
        o->transform().SetPosition(at);
        auto* v = o->AddComponent<VirtualCamera>();
        v->priority = priority;
        return v;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scene.Frame(1.0f / 60);
    }
    // Must stay the first member: the initialisers of camera and brain below use it, and members
    // are built in declaration order.
    Scene scene;
    SceneObject* camera = scene.CreateObject("Main Camera");
    CameraBrain* brain = camera->AddComponent<CameraBrain>();
};

TEST_F(CameraRigTest, TakesTheFirstCameraAtOnceAndEasesToAHigherPriorityOne) {
    MakeVcam("a", {0, 0, 0}, 10);
    Frames(1);
    EXPECT_EQ(camera->transform().position(), (Vec3{0, 0, 0}));
    VirtualCamera* b = MakeVcam("b", {10, 0, 0}, 20);
    brain->defaultBlendTime = 1.0f;
    // 30 frames of 1/60 s are 0.5 s of the 1 s blend. The bounds of 2 and 8 leave room for any
    // reasonable easing curve between 0 and 10; the 40 frames after that bring the total to about
    // 1.17 s, past the end.
    Frames(30);  // half way through the blend
    const float x = camera->transform().position().x;
    EXPECT_GT(x, 2);
    EXPECT_LT(x, 8);
    Frames(40);
    EXPECT_NEAR(camera->transform().position().x, 10, 1e-3);
    EXPECT_EQ(brain->ActiveVirtualCamera(), b);
    b->sceneObject().SetActive(false);  // back to the other one
    Frames(90);
    EXPECT_NEAR(camera->transform().position().x, 0, 1e-3);
}

TEST_F(CameraRigTest, FollowsAndLooksAtItsTargets) {
    auto* target = scene.CreateObject("target");
    VirtualCamera* v = MakeVcam("v", {0, 0, 0}, 10);
    v->follow = target;
    v->followOffset = {0, 2, -5};
    v->lookAt = target;
    target->transform().SetPosition({3, 0, 20});
    Frames(2);
    // Target (3, 0, 20) plus offset (0, 2, -5) gives (3, 2, 15). The view direction is then (0,
    // -2, 5) over its length of about 5.39, so forward.z is about 0.93 and forward.y about -0.37.
    EXPECT_NEAR(camera->transform().position().z, 15, 1e-3);
    EXPECT_NEAR(camera->transform().position().y, 2, 1e-3);
    const Vec3 f = camera->transform().forward();
    EXPECT_GT(f.z, 0.9f);
    EXPECT_LT(f.y, 0) << "looks down at the target";
}

TEST_F(CameraRigTest, ALookAtTargetThatDoesNotAimLeavesTheCamerasOwnRotation) {
    auto* target = scene.CreateObject("target");
    target->transform().SetPosition({0, -10, 0});
    VirtualCamera* v = MakeVcam("v", {0, 0, 0}, 10);
    v->lookAt = target;
    v->aimAtLookAt = false;
    v->transform().SetRotation(Quat::LookRotation({1, 0, 0}));
    Frames(2);
    EXPECT_GT(camera->transform().forward().x, 0.999f) << "keeps the rotation it was given";
    EXPECT_EQ(v->lookAt.Get(), target);
    v->aimAtLookAt = true;
    Frames(1);
    EXPECT_LT(camera->transform().forward().y, -0.999f) << "turns to the target when aiming";
}

TEST_F(CameraRigTest, ImpulseShakesTheListeningCameraAndDiesAway) {
    VirtualCamera* v = MakeVcam("v", {0, 1, 0}, 10);
    v->sceneObject().AddComponent<CameraImpulseListener>();
    auto* source = scene.CreateObject("foot")->AddComponent<CameraImpulseSource>();
    Frames(1);
    source->GenerateImpulse();
    // The peak over ten frames is kept because a single frame could catch the shake near a zero
    // crossing.
    float maxOffset = 0;
    for (int i = 0; i < 10; ++i) {
        Frames(1);
        maxOffset =
            std::max(maxOffset, (camera->transform().position() - Vec3{0, 1, 0}).Magnitude());
    }
    EXPECT_GT(maxOffset, 0.01f);
    Frames(60);
    EXPECT_NEAR((camera->transform().position() - Vec3{0, 1, 0}).Magnitude(), 0, 1e-4);
    source->SetEnabled(false);
    source->GenerateImpulse();
    EXPECT_EQ(scene.GetSystem<CameraImpulses>()->LiveCount(), 0u) << "a disabled source is silent";
}

TEST(ShakeSignal, BadDataLogsAndGivesSilence) {
    LogCapture log;
    // The entry has two numbers where the valid signal below has three, and there is no sample
    // rate.
    const ShakeSignal s =
        ShakeSignal::FromJson("SignalSource/Raw Signal", R"({"position": [[1, 2]]})");
    EXPECT_EQ(s.Duration(), 0);
    EXPECT_EQ(log.Count("SignalSource/Raw Signal"), 1);
    const ShakeSignal good =
        ShakeSignal::FromJson("x", R"({"sampleRate": 10, "position": [[0,0,0],[1,0,0]]})");
    Vec3 o;
    float r;
    // At 10 samples a second the two positions lie 0.1 s apart, so 0.05 s is half way and x
    // interpolates to 0.5.
    good.Sample(0.05f, o, r);
    EXPECT_NEAR(o.x, 0.5f, 1e-5);
}

}  // namespace
