// Tearing limbs off, cloning, destroying and replaying puppets.
#include <gtest/gtest.h>

#include "puppet_scene.h"

using namespace engine;
using namespace engine::test;

namespace {

// Runs with the balance behaviour attached, so limbs come off and objects go away while it is at
// work. The five frames in SetUp build the puppet; the tests look up muscles and bodies straight
// away and rely on that.
class Disconnect : public ::testing::Test {
protected:
    void SetUp() override {
        UseGameAssets();
        MakeFloor(scene);
        c = MakeCharacter(scene, {}, true);
        Step(scene, 5);
    }
    Scene scene;
    PuppetCharacter c;
};

TEST_F(Disconnect, SeveredArmFallsWithItsHandWhileTheBodyStands) {
    const int arm = c.puppet->MuscleIndex(HumanoidBone::LUpperArm);
    // Only the upper arm is named; the loop below checks that forearm and hand came off with it.
    c.puppet->DisconnectMuscleRecursive(arm, DisconnectMode::Sever);
    Step(scene, 150);
    for (HumanoidBone b : {HumanoidBone::LUpperArm, HumanoidBone::LForearm, HumanoidBone::LHand}) {
        const PuppetMuscle& m = c.puppet->muscle(c.puppet->MuscleIndex(b));
        EXPECT_FALSE(m.connected);
        // Nothing drives the piece's own joints any more (a stiff elbow would keep the last
        // pose): it lies still on the floor.
        if (const ConfigurableJoint* j = m.joint.Get()) {
            // Both drives have to be zero: the spring pulls towards a pose and the velocity drive
            // resists turning, so either one alone would keep the limb stiff. A muscle left
            // without a joint has nothing to check.
            EXPECT_EQ(j->slerpDriveSpring(), 0) << HumanoidBoneName(b);
            EXPECT_EQ(j->angularVelocityDriveMaxTorque(), 0) << HumanoidBoneName(b);
        }
        // After 150 frames, three seconds, the piece must have come to rest.
        EXPECT_LT(m.body->angularVelocity().Magnitude(), 0.5f) << HumanoidBoneName(b);
        EXPECT_LT(m.body->velocity().Magnitude(), 0.2f) << HumanoidBoneName(b);
    }
    EXPECT_LT(BoneHeight(*c.puppet, HumanoidBone::LUpperArm), 0.3f);
    const float handToForearm =
        Distance(c.puppet->BoneObject(HumanoidBone::LHand)->transform().position(),
                 c.puppet->BoneObject(HumanoidBone::LForearm)->transform().position());
    // The animated skeleton gives the proper bone spacing. Matching it within 2 cm shows the hand
    // still hangs on the forearm, although the arm has left the body.
    EXPECT_NEAR(handToForearm,
                Distance(c.puppet->muscle(c.puppet->MuscleIndex(HumanoidBone::LHand))
                             .target->transform()
                             .position(),
                         c.puppet->muscle(c.puppet->MuscleIndex(HumanoidBone::LForearm))
                             .target->transform()
                             .position()),
                0.02f);
    EXPECT_GT(BoneHeight(*c.puppet, HumanoidBone::Head), 1.1f);
    // The other arm stays connected, so severing reached only the branch below the given muscle.
    EXPECT_TRUE(c.puppet->muscle(c.puppet->MuscleIndex(HumanoidBone::RHand)).connected);
    // Still found as part of this puppet (hits on it are recognised as this character's).
    EXPECT_EQ(Puppet::FindPuppet(*c.puppet->BoneObject(HumanoidBone::LHand)), c.puppet);
}

TEST_F(Disconnect, ExplodedLimbIsRemovedAndEachMuscleIsAnnounced) {
    std::vector<int> exploded;
    c.puppet->onExplode = [&](int muscle, const Vec3&) { exploded.push_back(muscle); };
    c.puppet->DisconnectMuscleRecursive(c.puppet->MuscleIndex(HumanoidBone::Neck),
                                        DisconnectMode::Explode);
    c.puppet->DisconnectMuscleRecursive(c.puppet->MuscleIndex(HumanoidBone::Neck),
                                        DisconnectMode::Explode);  // already gone: nothing
    Step(scene, 2);
    // The exact list checks three things: the parent is announced before its child, each muscle
    // once, and the second call adds nothing.
    EXPECT_EQ(exploded, (std::vector<int>{c.puppet->MuscleIndex(HumanoidBone::Neck),
                                          c.puppet->MuscleIndex(HumanoidBone::Head)}));
    // Exploding takes the bone objects away, whereas a severed limb can still be looked up and
    // found.
    EXPECT_EQ(c.puppet->BoneObject(HumanoidBone::Head), nullptr);
    EXPECT_EQ(c.puppet->BoneObject(HumanoidBone::Neck), nullptr);
    Step(scene, 50);
    EXPECT_GT(BoneHeight(*c.puppet, HumanoidBone::Spine1), 0.9f);
}

TEST_F(Disconnect, ClonedCharacterHasItsOwnWorkingPuppet) {
    // SetUp has already stepped the scene, so this copies a character whose ragdoll is built and
    // running.
    SceneObject* copy = scene.Instantiate(*c.root);
    copy->transform().SetPosition({3, 0, 0});
    Step(scene, 60);
    Puppet* clone = copy->GetComponentInChildren<Puppet>();
    ASSERT_NE(clone, nullptr);
    ASSERT_TRUE(clone->isBuilt());
    // Bones copied from the original and left beside newly built ones would push this above one
    // body per bone.
    EXPECT_EQ(clone->sceneObject().GetComponentsInChildren<Rigidbody>().size(),
              static_cast<size_t>(kHumanoidBoneCount));
    for (int i = 0; i < clone->muscleCount(); ++i) {
        // No sharing in either direction: the clone has its own bodies, its bones lead back to it,
        // and its muscles follow the skeleton inside the copy. A target still pointing at the
        // original would drag the clone back there.
        EXPECT_NE(clone->muscle(i).body.Get(), c.puppet->muscle(i).body.Get());
        EXPECT_EQ(Puppet::FindPuppet(*clone->muscle(i).object), clone);
        EXPECT_TRUE(clone->muscle(i).target->transform().IsChildOf(&copy->transform()));
    }
    // The root was moved only after cloning, so the pelvis near x = 3 shows that the ragdoll went
    // along.
    EXPECT_NEAR(clone->BoneObject(HumanoidBone::Pelvis)->transform().position().x, 3, 0.05f);
    EXPECT_LT(MaxPinError(*clone), 0.06f);
    // Only the clone is let go; the original still standing afterwards proves the weights are
    // separate.
    clone->SetPinWeight(0);
    Step(scene, 150);
    EXPECT_LT(BoneHeight(*clone, HumanoidBone::Head), 0.6f);
    EXPECT_GT(BoneHeight(*c.puppet, HumanoidBone::Head), 1.1f);
}

TEST_F(Disconnect, DestroyingMidFallLeavesNoBodyOrConstraint) {
    // Compared as a difference, so bodies that do not belong to the ragdoll, such as the floor's,
    // need not be counted.
    const int before = PhysicsWorld::Of(scene).bodyCount();
    c.puppet->SetPinWeight(0);
    // 0.3 s after letting go, the body is still on its way down.
    Step(scene, 15);
    scene.Destroy(c.root);
    // A few frames let the removal reach the physics world before it is counted.
    Step(scene, 3);
    EXPECT_EQ(PhysicsWorld::Of(scene).constraintCount(), 0);
    EXPECT_EQ(PhysicsWorld::Of(scene).bodyCount(), before - kHumanoidBoneCount);
}

TEST_F(Disconnect, DestroyingOnlyThePuppetRemovesItsRagdoll) {
    // The behaviour goes before the puppet it works on. The root and the animated character stay,
    // so the joints must vanish through the puppet's own removal.
    scene.Destroy(c.balance);
    scene.Destroy(c.puppet);
    Step(scene, 3);
    EXPECT_EQ(PhysicsWorld::Of(scene).constraintCount(), 0);
}

// Same inputs, same run: every bone ends bit for bit where it ended before.
TEST(PuppetReplay, SameInputsGiveTheSameFinalPoses) {
    UseGameAssets();
    // Each run has its own scene, gone when the lambda returns; only plain positions come out, so
    // nothing carries over into the second run.
    auto run = [] {
        Scene scene;
        MakeFloor(scene);
        PuppetCharacter c = MakeCharacter(scene, {}, true);
        Step(scene, 10);
        c.animator->SetFloat("Forward", 0.5f);
        Step(scene, 30);
        c.balance->Unpin(0, 1000);
        c.puppet->BoneBody(HumanoidBone::Spine1)->AddForce({40, 0, -200}, ForceMode::Impulse);
        // Animation, unpinning, an impulse and a severed leg are combined so that a difference in
        // any of them shows in the final positions. Severed muscles keep their objects, so the
        // loop below can read them all.
        c.puppet->DisconnectMuscleRecursive(c.puppet->MuscleIndex(HumanoidBone::RThigh),
                                            DisconnectMode::Sever);
        Step(scene, 200);
        std::vector<Vec3> poses;
        for (int i = 0; i < c.puppet->muscleCount(); ++i)
            poses.push_back(c.puppet->muscle(i).object->transform().position());
        return poses;
    };
    const std::vector<Vec3> first = run();
    const std::vector<Vec3> second = run();
    // Must match before the loop indexes both lists.
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(first[i], second[i]) << i;
}

}  // namespace
