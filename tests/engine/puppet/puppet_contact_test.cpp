// What a body part hears when something hits it: the closing speed of the pair and the
// hitting body's velocity, both as they were at the impact (the game knocks enemies down
// by them).
#include <gtest/gtest.h>

#include <optional>

#include "puppet_scene.h"

using namespace engine;
using namespace engine::test;

namespace {

struct Hit {
    int muscle = -1;
    Vec3 relativeVelocity;
    Vec3 hitterAtImpact;  // the hitting body's own velocity before the step
    bool fromBall = false;
};

class PuppetContact : public ::testing::Test {
protected:
    void SetUp() override {
        UseGameAssets();
        MakeFloor(scene);
        c = MakeCharacter(scene, {}, false);
        Step(scene, 10);
        c.puppet->onMuscleCollision = [this](int muscle, const Collision& collision) {
            if (hit) return;  // the first contact of the ball is the impact
            if (!collision.object || collision.object->name() != "Ball") return;
            Hit h;
            h.muscle = muscle;
            h.relativeVelocity = collision.relativeVelocity;
            h.hitterAtImpact = collision.otherVelocity;
            h.fromBall = collision.rigidbody != nullptr;
            hit = h;
        };
    }
    SceneObject* Throw(const Vec3& from, const Vec3& velocity, float mass) {
        SceneObject* ball = scene.CreateObject("Ball");
        ball->transform().SetPosition(from);
        ball->AddComponent<SphereCollider>()->SetRadius(0.1f);
        auto* body = ball->AddComponent<Rigidbody>();
        body->SetMass(mass);
        body->SetUseGravity(false);
        body->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
        body->SetVelocity(velocity);
        return ball;
    }
    Scene scene;
    PuppetCharacter c;
    std::optional<Hit> hit;
};

TEST_F(PuppetContact, AFastBallReportsItsClosingSpeedOnTheBonePartItHits) {
    struct Case {
        const char* what;
        Vec3 from, velocity;
        float mass;
        HumanoidBone bone;  // the part it meets first
    };
    const Case cases[] = {
        {"light ball at the chest", {0, 1.15f, -1.5f}, {0, 0, 8}, 1, HumanoidBone::Spine1},
        {"heavy ball at the chest", {0, 1.15f, -1.5f}, {0, 0, 8}, 8, HumanoidBone::Spine1},
        {"slow ball at the waist", {0, 0.9f, -0.6f}, {0, 0, 1.5f}, 1, HumanoidBone::Spine},
        {"from the side at the head", {-1.5f, 1.55f, 0}, {10, 0, 0}, 0.5f, HumanoidBone::Head},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ASSERT_EQ(c.puppet->pinWeight, 1.0f);
        hit.reset();
        SceneObject* ball = Throw(k.from, k.velocity, k.mass);
        for (int f = 0; f < 60 && !hit; ++f)
            Step(scene, 1);
        ASSERT_TRUE(hit.has_value());
        EXPECT_TRUE(hit->fromBall);
        EXPECT_EQ(hit->muscle, c.puppet->MuscleIndex(k.bone));
        // Ours is a standing bone that barely moves: the pair closes at about the ball's speed,
        // and the ball's own velocity is the one it flew in with.
        EXPECT_LT(Distance(hit->relativeVelocity, k.velocity), 0.5f);
        EXPECT_LT(Distance(hit->hitterAtImpact, k.velocity), 0.05f);
        scene.Destroy(ball);
        Step(scene, 30);
    }
}

}  // namespace
