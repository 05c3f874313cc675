// Balance: knocked over, the puppet lies still, picks its get-up and stands again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "puppet_scene.h"

using namespace engine;
using namespace engine::test;

namespace {

// Keeps the names of "On..." messages in the order they arrive. It sits on the puppet's own
// object, so what is sent there by name can be compared with the callbacks collected in hooks.
class BalanceEvents : public Component {
    ENGINE_COMPONENT(BalanceEvents)
public:
    std::vector<std::string> heard;
    bool OnMessage(std::string_view name, std::string_view) override {
        // Other messages are dropped, since the test compares the whole list exactly.
        if (name.starts_with("On")) heard.emplace_back(name);
        return false;
    }
};

class Balance : public ::testing::Test {
protected:
    // Hooks and listener are attached before the first frame, so a loss of balance during the five
    // settling frames would show up in the lists as well.
    void SetUp() override {
        UseGameAssets();
        MakeFloor(scene);
        c = MakeCharacter(scene, {}, true);
        c.balance->onLoseBalance = [this] { hooks.push_back("lose"); };
        c.balance->onGetUpProne = [this] { hooks.push_back("prone"); };
        c.balance->onGetUpSupine = [this] { hooks.push_back("supine"); };
        c.balance->onRegainBalance = [this] { hooks.push_back("regain"); };
        messages = c.puppet->sceneObject().AddComponent<BalanceEvents>();
        Step(scene, 5);
    }
    // Steps until the behaviour is balanced again, at most `frames` frames.
    bool RunUntilBalanced(int frames) {
        for (int i = 0; i < frames; ++i) {
            Step(scene, 1);
            // Puppet only counts as regained once GetUp has been seen; otherwise a call made
            // before the fall has begun would succeed on its first frame. The flag stays set for
            // the rest of the test, so this helper serves one fall per test.
            if (c.balance->balanceState() == BalanceState::GetUp) sawGetUp = true;
            if (sawGetUp && c.balance->balanceState() == BalanceState::Puppet) return true;
        }
        return false;
    }
    Scene scene;
    PuppetCharacter c;
    std::vector<std::string> hooks;
    BalanceEvents* messages = nullptr;
    bool sawGetUp = false;
};

TEST_F(Balance, KnockedOverByAHitGetsUpAndStands) {
    const int pelvis = c.puppet->MuscleIndex(HumanoidBone::Pelvis);
    c.balance->Unpin(pelvis, 1);  // too soft to count
    EXPECT_EQ(c.balance->balanceState(), BalanceState::Puppet);
    // The state changes inside the call: no frame runs between this and the check below.
    c.balance->Unpin(pelvis, 500);
    EXPECT_EQ(c.balance->balanceState(), BalanceState::Unpinned);
    c.puppet->BoneBody(HumanoidBone::Spine1)->AddForce({0, 0, -250}, ForceMode::Impulse);
    Step(scene, 40);
    EXPECT_LT(BoneHeight(*c.puppet, HumanoidBone::Head), 0.6f);
    // 600 frames of 0.02 s give it up to 12 s to get up.
    ASSERT_TRUE(RunUntilBalanced(600));
    Step(scene, 50);
    EXPECT_GT(BoneHeight(*c.puppet, HumanoidBone::Head), 1.1f);
    EXPECT_LT(MaxPinError(*c.puppet), 0.1f);
    // Asserted, not just expected, because the lines below index into the list.
    ASSERT_EQ(hooks.size(), 3u);
    EXPECT_EQ(hooks[0], "lose");
    EXPECT_EQ(hooks[1], "supine");  // pushed backwards: lies on its back
    EXPECT_EQ(hooks[2], "regain");
    EXPECT_EQ(messages->heard,
              (std::vector<std::string>{"OnLoseBalance", "OnGetUpSupine", "OnRegainBalance"}));
}

TEST_F(Balance, FallingOnTheFrontGetsUpProne) {
    c.balance->Unpin(c.puppet->MuscleIndex(HumanoidBone::Head), 500);
    c.puppet->BoneBody(HumanoidBone::Spine1)->AddForce({0, 0, 250}, ForceMode::Impulse);
    ASSERT_TRUE(RunUntilBalanced(600));
    // Entry 0 is the loss of balance, so the choice of get-up is entry 1.
    ASSERT_GE(hooks.size(), 2u);
    EXPECT_EQ(hooks[1], "prone");
}

TEST_F(Balance, DroppedPinWeightWaitsUntilRaised) {
    c.puppet->SetPinWeight(0);
    // Six seconds at zero weight: the puppet must stay down and not start its get-up.
    Step(scene, 300);
    EXPECT_EQ(c.balance->balanceState(), BalanceState::Unpinned);
    EXPECT_LT(BoneHeight(*c.puppet, HumanoidBone::Head), 0.6f);
    c.puppet->SetPinWeight(1);
    ASSERT_TRUE(RunUntilBalanced(600));
    Step(scene, 50);
    EXPECT_GT(BoneHeight(*c.puppet, HumanoidBone::Head), 1.1f);
}

TEST_F(Balance, HardContactUnpinsSoftOneDoesNot) {
    auto throwBall = [&](float speed) {
        SceneObject* ball = scene.CreateObject("Ball");
        ball->transform().SetPosition({0, 1.0f, -1.0f});
        ball->AddComponent<SphereCollider>()->SetRadius(0.12f);
        auto* body = ball->AddComponent<Rigidbody>();
        body->SetMass(4);
        // At 30 m/s the ball covers 0.6 m per frame, more than twice its 0.24 m diameter, so
        // checking only end positions could let it jump through a limb.
        body->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
        body->SetVelocity({0, 0, speed});
        return ball;
    };
    SceneObject* soft = throwBall(1.0f);
    Step(scene, 60);
    EXPECT_EQ(c.balance->balanceState(), BalanceState::Puppet);
    scene.Destroy(soft);
    int reports = 0;
    c.puppet->onMuscleCollision = [&](int muscle, const Collision&) {
        EXPECT_GE(muscle, 0);
        ++reports;
    };
    // Spine and hips get the same value, so the result does not depend on which of them the ball
    // meets.
    c.balance->spineImpulse = c.balance->hipsImpulse = 10;
    // Momentum is 4 * 30 = 120 here, against 4 * 1 = 4 for the soft throw.
    throwBall(30.0f);
    Step(scene, 20);
    EXPECT_GT(reports, 0);
    EXPECT_EQ(c.balance->balanceState(), BalanceState::Unpinned);
}

TEST_F(Balance, UnpinOutOfRangeIsLogged) {
    LogCapture log;
    // 500 on a valid muscle is enough to knock it over, so only the bad index can be what keeps it
    // balanced here.
    c.balance->Unpin(42, 1000);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(c.balance->balanceState(), BalanceState::Puppet);
}

}  // namespace
