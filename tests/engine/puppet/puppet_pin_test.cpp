// Pins and muscles: a pinned puppet shadows its animation; an unpinned one falls and rests.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "puppet_scene.h"

using namespace engine;
using namespace engine::test;

namespace {

class PuppetPin : public ::testing::Test {
protected:
    void SetUp() override {
        UseGameAssets();
        MakeFloor(scene);
        c = MakeCharacter(scene, {}, false);
    }
    Scene scene;
    PuppetCharacter c;
};

TEST_F(PuppetPin, BuildsOneBodyAndJointPerBoneOnTheGivenLayer) {
    c.puppet->layer = "Ignore Raycast";
    Step(scene, 1);
    ASSERT_TRUE(c.puppet->isBuilt());
    EXPECT_EQ(c.puppet->muscleCount(), kHumanoidBoneCount);
    for (HumanoidBone b : AllHumanoidBones()) {
        SceneObject* o = c.puppet->BoneObject(b);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->name(), HumanoidBoneName(b));
        EXPECT_EQ(o->layer(), 2);
        EXPECT_EQ(Puppet::FindPuppet(*o), c.puppet);
        EXPECT_EQ(Puppet::FindMuscleIndex(*o), c.puppet->MuscleIndex(b));
        EXPECT_EQ(c.puppet->muscle(c.puppet->MuscleIndex(b)).joint == nullptr,
                  b == HumanoidBone::Pelvis);
    }
    EXPECT_EQ(PhysicsWorld::Of(scene).constraintCount(), kHumanoidBoneCount - 1);
}

TEST_F(PuppetPin, MassesStayCloseToTheParentBone) {
    Step(scene, 1);
    float total = 0;
    for (int i = 0; i < c.puppet->muscleCount(); ++i) {
        const PuppetMuscle& m = c.puppet->muscle(i);
        total += m.body->mass();
        if (m.parent < 0) continue;
        const float ratio = m.body->mass() / c.puppet->muscle(m.parent).body->mass();
        EXPECT_GE(ratio, 0.8f) << HumanoidBoneName(m.bone);
        EXPECT_LE(ratio, 1.2f) << HumanoidBoneName(m.bone);
    }
    EXPECT_NEAR(total, c.puppet->totalMass, 0.01f);
}

TEST_F(PuppetPin, FullPinTracksIdleAndRun) {
    float idleWorst = 0, runWorst = 0;
    for (int f = 0; f < 150; ++f) {
        Step(scene, 1);
        if (f > 5) idleWorst = std::max(idleWorst, MaxPinError(*c.puppet));
    }
    c.animator->SetFloat("Forward", 0.5f);
    for (int f = 0; f < 200; ++f) {
        Step(scene, 1);
        if (f > 5) runWorst = std::max(runWorst, MaxPinError(*c.puppet));
    }
    EXPECT_TRUE(c.animator->IsName(0, "Run"));
    // Measured: about 4 cm idle, up to about 22 cm on the swinging limbs while running.
    EXPECT_LT(idleWorst, 0.06f);
    EXPECT_LT(runWorst, 0.3f);
}

TEST_F(PuppetPin, KinematicModeCopiesTheAnimation) {
    Step(scene, 1);
    c.puppet->SetMode(PuppetMode::Kinematic);
    c.animator->SetFloat("Forward", 0.5f);
    Step(scene, 60);
    EXPECT_TRUE(c.puppet->BoneBody(HumanoidBone::Pelvis)->isKinematic());
    EXPECT_LT(MaxPinError(*c.puppet), 0.08f);  // one frame behind a running pose at most
    c.puppet->SetMode(PuppetMode::Active);
    EXPECT_FALSE(c.puppet->BoneBody(HumanoidBone::Pelvis)->isKinematic());
}

TEST_F(PuppetPin, ZeroPinFallsAndSleeps) {
    Step(scene, 1);
    c.puppet->SetPinWeight(0);
    c.puppet->SetMuscleWeights(0);
    Step(scene, 500);
    EXPECT_LT(BoneHeight(*c.puppet, HumanoidBone::Head), 0.5f);
    EXPECT_LT(BoneHeight(*c.puppet, HumanoidBone::Pelvis), 0.4f);
    for (int i = 0; i < c.puppet->muscleCount(); ++i) {
        const PuppetMuscle& m = c.puppet->muscle(i);
        EXPECT_GT(m.object->transform().position().y, -0.05f) << "fell through the floor";
        EXPECT_TRUE(m.body->IsSleeping()) << HumanoidBoneName(m.bone);
        EXPECT_LT(m.body->velocity().Magnitude(), 0.05f);
    }
}

TEST_F(PuppetPin, DeadStateLetsGoAndFrozenHolds) {
    Step(scene, 1);
    c.puppet->SetState(PuppetState::Frozen);
    Step(scene, 50);
    EXPECT_GT(BoneHeight(*c.puppet, HumanoidBone::Head), 1.1f);
    c.puppet->SetState(PuppetState::Dead);
    Step(scene, 200);
    EXPECT_LT(BoneHeight(*c.puppet, HumanoidBone::Head), 0.5f);
}

TEST_F(PuppetPin, OutOfRangeMuscleIndexIsLoggedAndIgnored) {
    Step(scene, 1);
    LogCapture log;
    c.puppet->SetPinWeight(99, 0);
    c.puppet->SetMuscleWeight(-1, 0);
    c.puppet->DisconnectMuscleRecursive(15, DisconnectMode::Sever);
    EXPECT_EQ(log.Lines().size(), 3u);
    Step(scene, 20);
    EXPECT_GT(BoneHeight(*c.puppet, HumanoidBone::Head), 1.1f);
}

TEST(PuppetBuild, MissingTargetOrBonesBuildsNothing) {
    Scene scene;
    LogCapture log;
    SceneObject* po = scene.CreateObject("Puppet");
    auto* puppet = po->AddComponent<Puppet>();
    SceneObject* notAHumanoid = scene.CreateObject("Box");
    Step(scene, 2);
    EXPECT_FALSE(puppet->isBuilt());
    puppet->target = notAHumanoid;
    EXPECT_FALSE(puppet->Build());
    EXPECT_EQ(puppet->muscleCount(), 0);
    EXPECT_EQ(log.Lines().size(), 2u);
    Step(scene, 2);
}

}  // namespace
