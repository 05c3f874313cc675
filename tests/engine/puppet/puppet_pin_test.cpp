// Pins and muscles: a pinned puppet shadows its animation; an unpinned one falls and rests.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/log.h"
#include "puppet_scene.h"

using namespace engine;
using namespace engine::test;

namespace {

// No balance behaviour here, so nothing but pins and muscles acts on the ragdoll. SetUp does not
// step the scene: the puppet is still unbuilt when a test starts, and each test steps before it
// touches muscles.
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
    // Has to be set before the first frame, which builds the bones and gives them their layer.
    c.puppet->layer = "Ignore Raycast";
    Step(scene, 1);
    ASSERT_TRUE(c.puppet->isBuilt());
    EXPECT_EQ(c.puppet->muscleCount(), kHumanoidBoneCount);
    for (HumanoidBone b : AllHumanoidBones()) {
        SceneObject* o = c.puppet->BoneObject(b);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->name(), HumanoidBoneName(b));
        // The layer name above resolves to number 2.
        EXPECT_EQ(o->layer(), 2);
        EXPECT_EQ(Puppet::FindPuppet(*o), c.puppet);
        EXPECT_EQ(Puppet::FindMuscleIndex(*o), c.puppet->MuscleIndex(b));
        // The pelvis is the root of the tree and has no parent to be joined to; every other bone
        // must have a joint.
        EXPECT_EQ(c.puppet->muscle(c.puppet->MuscleIndex(b)).joint == nullptr,
                  b == HumanoidBone::Pelvis);
    }
    // A tree has one link fewer than it has bones; more would mean a doubled joint.
    EXPECT_EQ(PhysicsWorld::Of(scene).constraintCount(), kHumanoidBoneCount - 1);
}

TEST_F(PuppetPin, MassesStayCloseToTheParentBone) {
    Step(scene, 1);
    float total = 0;
    for (int i = 0; i < c.puppet->muscleCount(); ++i) {
        const PuppetMuscle& m = c.puppet->muscle(i);
        total += m.body->mass();
        // The root has no parent to compare with.
        if (m.parent < 0) continue;
        const float ratio = m.body->mass() / c.puppet->muscle(m.parent).body->mass();
        // A parent of 5 kg allows a child of 4 to 6 kg. Joined bodies of very unequal mass are
        // hard for an iterative solver to hold together.
        EXPECT_GE(ratio, 0.8f) << HumanoidBoneName(m.bone);
        EXPECT_LE(ratio, 1.2f) << HumanoidBoneName(m.bone);
    }
    EXPECT_NEAR(total, c.puppet->totalMass, 0.01f);
}

TEST_F(PuppetPin, FullPinKeepsEveryBoneOnItsAnimatedBoneIdlingAndRunning) {
    struct Phase {
        const char* what;
        float forward;
        float limit;
    };
    // Idling, the floor holds the feet up where the clip dips a toe about 4 cm into it.
    const Phase phases[] = {{"idle", 0, 0.05f}, {"run", 0.5f, 0.08f}};
    Step(scene, 5);
    for (const Phase& phase : phases) {
        SCOPED_TRACE(phase.what);
        c.animator->SetFloat("Forward", phase.forward);
        // Starts afresh for each phase but covers all 200 frames, so the change from idling to
        // running is measured too, not just the steady run.
        WorstBone worst;
        for (int f = 0; f < 200; ++f) {
            Step(scene, 1);
            for (int i = 0; i < c.puppet->muscleCount(); ++i) {
                const PuppetMuscle& m = c.puppet->muscle(i);
                worst.Add(
                    Distance(m.object->transform().position(), m.target->transform().position()),
                    m.bone);
            }
        }
        EXPECT_LT(worst.value, phase.limit) << HumanoidBoneName(worst.bone);
    }
    // Without this, a parameter that failed to start the run would let the second phase pass while
    // still idling.
    EXPECT_TRUE(c.animator->IsName(0, "Run"));
}

TEST_F(PuppetPin, AHeldStillPoseStaysStillAndAwake) {
    Step(scene, 20);
    c.animator->speed = 0;  // the pose stops where it is
    // One more second for the ragdoll to catch up with the stopped pose; speeds are recorded only
    // after it.
    Step(scene, 50);
    float fastest = 0, fastestTurn = 0;
    // Three seconds: longer than a body has to be still to fall asleep.
    for (int f = 0; f < 150; ++f) {
        Step(scene, 1);
        for (int i = 0; i < c.puppet->muscleCount(); ++i) {
            const PuppetMuscle& m = c.puppet->muscle(i);
            // A sleeping body is not simulated until something wakes it, so it could miss the
            // moment the pose moves again.
            ASSERT_FALSE(m.body->IsSleeping()) << HumanoidBoneName(m.bone) << " frame " << f;
            // The peak over every bone and frame, so a single twitch is enough to fail.
            fastest = std::max(fastest, m.body->velocity().Magnitude());
            fastestTurn = std::max(fastestTurn, m.body->angularVelocity().Magnitude());
        }
    }
    EXPECT_LT(fastest, 0.05f) << "no shaking";
    EXPECT_LT(fastestTurn, 0.5f);
    EXPECT_LT(MaxPinError(*c.puppet), 0.05f);
}

TEST_F(PuppetPin, ParentsAreAtLeastAsHardToTurnAsTheirChildren) {
    Step(scene, 1);
    // Averages the three principal moments into one number, so bones with different shapes and
    // axes can be compared.
    auto mean = [](const Vec3& i) { return (i.x + i.y + i.z) / 3; };
    for (int i = 0; i < c.puppet->muscleCount(); ++i) {
        const PuppetMuscle& m = c.puppet->muscle(i);
        EXPECT_GT(mean(m.body->inertiaTensor()), 0) << HumanoidBoneName(m.bone);
        if (m.parent < 0) continue;
        const Rigidbody& parent = *c.puppet->muscle(m.parent).body;
        // The 0.1 percent leaves room for rounding where a parent has been raised to just its
        // child's value.
        EXPECT_GE(mean(parent.inertiaTensor()) * 1.001f, mean(m.body->inertiaTensor()))
            << HumanoidBoneName(m.bone);
    }
    // The neck carries the head: without help it would turn about five times as easily.
    EXPECT_GT(c.puppet->BoneBody(HumanoidBone::Neck)->inertiaTensorScale().x, 3.0f);
    // The head carries nothing further, so its inertia is left unscaled.
    EXPECT_EQ(c.puppet->BoneBody(HumanoidBone::Head)->inertiaTensorScale(), (Vec3{1, 1, 1}));
}

TEST_F(PuppetPin, UnpinnedMusclesHoldTogetherWithoutFlailing) {
    Step(scene, 5);
    c.puppet->SetPinWeight(0);
    c.animator->SetFloat("Forward", 0.5f);  // the muscles chase a running pose as it falls
    float fastest = 0;
    for (int f = 0; f < 200; ++f) {
        Step(scene, 1);
        // The first two seconds are the fall itself, where high speeds are natural; only the time
        // after it is judged.
        if (f < 100) continue;
        for (int i = 0; i < c.puppet->muscleCount(); ++i)
            fastest = std::max(fastest, c.puppet->muscle(i).body->velocity().Magnitude());
    }
    for (int i = 0; i < c.puppet->muscleCount(); ++i) {
        const PuppetMuscle& m = c.puppet->muscle(i);
        const Vec3 p = m.object->transform().position();
        // Checked on its own so that a solver blow-up is reported as such and not as a distance.
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        EXPECT_LT(Distance(p, c.root->transform().position()), 2.5f) << HumanoidBoneName(m.bone);
        EXPECT_GT(p.y, -0.05f) << HumanoidBoneName(m.bone) << " fell through the floor";
    }
    // Limbs swing with the animation, not at explosive speeds.
    EXPECT_LT(fastest, 6.0f);
}

TEST_F(PuppetPin, KinematicModeCopiesTheAnimation) {
    Step(scene, 1);
    c.puppet->SetMode(PuppetMode::Kinematic);
    c.animator->SetFloat("Forward", 0.5f);
    Step(scene, 60);
    EXPECT_TRUE(c.puppet->BoneBody(HumanoidBone::Pelvis)->isKinematic());
    EXPECT_LT(MaxPinError(*c.puppet), 0.08f);  // one frame behind a running pose at most
    // Takes effect within the call: the body is dynamic again with no frame in between.
    c.puppet->SetMode(PuppetMode::Active);
    EXPECT_FALSE(c.puppet->BoneBody(HumanoidBone::Pelvis)->isKinematic());
}

TEST(PuppetLimp, ALimpBodyFallsSettlesAndSleeps) {
    struct Case {
        const char* what;
        std::function<void(Puppet&)> goLimp;
    };
    // Two ways to go limp that must end alike: taking away both pin and muscle weights, or the
    // Dead state alone.
    const Case cases[] = {
        {"unpinned and slack",
         [](Puppet& p) {
             p.SetPinWeight(0);
             p.SetMuscleWeights(0);
         }},
        {"dead", [](Puppet& p) { p.SetState(PuppetState::Dead); }},
    };
    UseGameAssets();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A new scene for each case, so the second body starts standing and not among the remains
        // of the first.
        Scene scene;
        MakeFloor(scene);
        PuppetCharacter c = MakeCharacter(scene, {}, false);
        Step(scene, 1);
        k.goLimp(*c.puppet);
        // Ten seconds, enough to fall, settle and then lie still long enough to sleep.
        Step(scene, 500);
        EXPECT_LT(BoneHeight(*c.puppet, HumanoidBone::Head), 0.5f);
        EXPECT_LT(BoneHeight(*c.puppet, HumanoidBone::Pelvis), 0.4f);
        for (int i = 0; i < c.puppet->muscleCount(); ++i) {
            const PuppetMuscle& m = c.puppet->muscle(i);
            EXPECT_GT(m.object->transform().position().y, -0.05f) << "fell through the floor";
            // The opposite of the held pose above: with nothing driving the bones, every one of
            // them must be able to fall asleep.
            EXPECT_TRUE(m.body->IsSleeping()) << HumanoidBoneName(m.bone);
            EXPECT_LT(m.body->velocity().Magnitude(), 0.05f);
        }
    }
}

TEST_F(PuppetPin, DeadStateLetsGoAndFrozenHolds) {
    Step(scene, 1);
    // Frozen must keep the body up for a second; Dead is then entered straight from Frozen, with
    // no return to the living state between.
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
    // 15 has to lie beyond the last muscle. With more bones than that, this call would tear off a
    // real limb.
    c.puppet->DisconnectMuscleRecursive(15, DisconnectMode::Sever);
    EXPECT_EQ(log.Lines().size(), 3u);
    Step(scene, 20);
    // Still standing, so the rejected zero weights were not applied to the puppet as a whole.
    EXPECT_GT(BoneHeight(*c.puppet, HumanoidBone::Head), 1.1f);
}

TEST(PuppetBuild, MissingTargetOrBonesBuildsNothing) {
    Scene scene;
    LogCapture log;
    SceneObject* po = scene.CreateObject("Puppet");
    auto* puppet = po->AddComponent<Puppet>();
    SceneObject* notAHumanoid = scene.CreateObject("Box");
    // The first frames run with no target at all; the later Build gets one without humanoid bones.
    Step(scene, 2);
    EXPECT_FALSE(puppet->isBuilt());
    puppet->target = notAHumanoid;
    EXPECT_FALSE(puppet->Build());
    EXPECT_EQ(puppet->muscleCount(), 0);
    // Two frames and one Build call leave two lines in total, so a complaint on each frame as well
    // as from Build would fail here.
    EXPECT_EQ(log.Lines().size(), 2u);
    // An unbuilt puppet must also get through further frames.
    Step(scene, 2);
}

}  // namespace
