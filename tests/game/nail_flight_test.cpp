/*
 * Flies a single Bullet through a bare physics scene and checks how its flight ends: held by a
 * wall, joined to it, bounced, left in a bone, or switched off after its range. The fixture clears
 * shared state, places box obstacles and builds the nail from components in code, then Run
 * advances the scene in steps of 0.02 s. Bones here are plain boxes on the Enemy layer, set far
 * from the flight path and handed to AddNailingCollider after the nail's first frame. The tests
 * then read the outcome from the nail's parent, layer, joint and body. Cases that loop over a
 * table destroy their objects and run one more frame, so that the next pass starts in an empty
 * lane.
 */
#include <gtest/gtest.h>

#include "engine/assets/resources.h"
#include "engine/core/asset_paths.h"
#include "engine/core/build_paths.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "game/base/impacts.h"
#include "game/base/scene_singleton.h"
#include "game/data/game_layers.h"
#include "game/player/projectiles/bullet.h"

using engine::Vec3;

namespace {

// A nail flying along +z from the origin, and the solid things it may meet.
class NailFlightTest : public ::testing::Test {
protected:
    // Layers are registered first because Box looks them up by name. Resources and scene
    // singletons are reached through static calls, so they are cleared here, while the scene is a
    // fixture member and new for each test.
    void SetUp() override {
        GameLayers::Register();
        engine::SetAssetRoot(std::filesystem::path(engine::BuildSourceDir()) / "assets");
        engine::Resources::ReleaseAll();
        SceneSingletonRegistry::ResetAll();
        scene.MakeCurrent();
    }

    // The size is the full extent, not half: a box at z = 10 that is 0.2 deep starts at 9.9. With
    // body set, the box gets a kinematic Rigidbody, which gives a joint something to connect to
    // without letting the box fall.
    engine::SceneObject* Box(const char* name, const char* layer, const char* tag, Vec3 pos,
                             Vec3 size, bool body = false) {
        engine::SceneObject* o = scene.CreateObject(name);
        o->SetLayer(engine::Layers::NameToLayer(layer));
        o->SetTag(tag);
        o->transform().SetPosition(pos);
        if (body) o->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        o->AddComponent<engine::BoxCollider>()->SetSize(size);
        return o;
    }
    // A wall whose near face is at z = 9.9.
    engine::SceneObject* Wall(const char* tag = "Obstacle", bool body = false) {
        return Box("wall", "Obstacle", tag, {0, 0, 10}, {4, 4, 0.2f}, body);
    }

    // The velocity must not be zero, since its direction sets the rotation. The body is kinematic
    // and without gravity, so the flight comes from bulletVelocity and not from the physics
    // solver. The capsule's height matches the nail's length of 0.8.
    Bullet* Nail(Vec3 velocity, Vec3 pos = {}) {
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
        // A child named trail lets the sticking test check that it is switched off when the nail
        // stops.
        scene.CreateObject("trail", &o->transform());
        auto* b = o->AddComponent<Bullet>();
        b->bulletVelocity = velocity;
        b->length = 0.8f;
        b->collisionLayers = {"Enemy", "Obstacle", "Ground", "Prop", "NailedNail"};
        b->predictCollisionLayers = {"Obstacle"};
        return b;
    }
    void Run(float seconds) {
        // Adding a half rounds to the nearest step: a quotient a hair under 30 would otherwise be
        // cut down to 29.
        for (int i = 0, n = int(seconds / 0.02f + 0.5f); i < n; ++i)
            scene.Frame(0.02f);
    }
    // showDeep is the distance from the nail's origin, along its forward axis, to the point that
    // ends up on the struck surface.
    Vec3 Tip(Bullet& b) { return b.transform().position() + b.Forward() * b.showDeep; }

    engine::Scene scene;
};

TEST_F(NailFlightTest, NailStopsWithItsTipOnTheWallAndSticksByParenting) {
    engine::SceneObject* wall = Wall();
    Bullet* nail = Nail({0, 0, 37});  // 0.74 per step: the hit lands mid-step
    // Thirty steps would carry a free nail 22.2 units, more than twice the way to the wall, so a
    // missed hit shows as a nail still moving.
    Run(0.6f);
    ASSERT_FALSE(nail->isMoving);
    // The tolerance is far below the 0.74 of one step, so the nail must be set back to the contact
    // point and not left where the step ended.
    EXPECT_NEAR(Tip(*nail).z, 9.9f, 1e-3f);
    EXPECT_EQ(nail->transform().parent(), &wall->transform());
    EXPECT_EQ(nail->sceneObject().layer(), engine::Layers::NameToLayer("NailedNail"));
    // A nail held by parenting keeps no body of its own, but its collider must be solid.
    EXPECT_FALSE(nail->_rigidbody);
    EXPECT_FALSE(nail->_collider->isTrigger());
    EXPECT_FALSE(nail->transform().Find("trail")->sceneObject().activeSelf());
}

TEST_F(NailFlightTest, CarryingNailIsJoinedToTheWall) {
    // With a body on the wall the joint holds the two; without one it holds the nail in place.
    for (bool wallBody : {true, false}) {
        SCOPED_TRACE(wallBody);
        engine::SceneObject* wall = Wall("Obstacle", wallBody);
        engine::SceneObject* bone =
            Box("Bip001 L Calf", "Enemy", "Untagged", {5, 0, 0}, {0.2f, 0.2f, 0.2f}, true);
        Bullet* nail = Nail({0, 0, 30});
        scene.Frame(0.02f);  // the nail starts carrying nothing
        nail->AddNailingCollider(bone->GetComponent<engine::Collider>());
        // A bone's collider is off while it is carried and must be on again once the nail has
        // stopped, as checked after the run.
        EXPECT_FALSE(bone->GetComponent<engine::Collider>()->enabled());
        Run(0.6f);
        ASSERT_FALSE(nail->isMoving);
        auto* joint = nail->GetComponent<engine::FixedJoint>();
        ASSERT_NE(joint, nullptr);
        // A null connected body ties the joint to the world, which is the expected result for a
        // wall without a Rigidbody.
        EXPECT_EQ(joint->connectedBody(),
                  wallBody ? wall->GetComponent<engine::Rigidbody>() : nullptr);
        EXPECT_EQ(nail->transform().parent(), nullptr);
        EXPECT_EQ(nail->sceneObject().layer(), engine::Layers::NameToLayer("NailedNail"));
        EXPECT_TRUE(bone->GetComponent<engine::Collider>()->enabled());
        scene.Destroy(wall);
        scene.Destroy(bone);
        scene.Destroy(&nail->sceneObject());
        scene.Frame(0.02f);
    }
}

// The wall is on the Obstacle layer, so the nail still finds it and stops at the same depth. Only
// the tag differs, and with it the outcome: no parent, and the NoCollison layer in place of
// NailedNail.
TEST_F(NailFlightTest, WallWithoutTheObstacleTagStopsTheNailWhereItIs) {
    Wall("Untagged");
    Bullet* nail = Nail({0, 0, 30});
    Run(0.6f);
    ASSERT_FALSE(nail->isMoving);
    EXPECT_NEAR(Tip(*nail).z, 9.9f, 1e-3f);
    EXPECT_EQ(nail->transform().parent(), nullptr);
    EXPECT_EQ(nail->sceneObject().layer(), engine::Layers::NameToLayer("NoCollison"));
}

TEST_F(NailFlightTest, NailThatHitsNothingIsDeactivatedFourSecondsAfterItsRange) {
    Bullet* nail = Nail({0, 0, 50});
    nail->moveMaxDis = 10;  // one unit per step: range reached after ten steps
    Run(0.2f);
    EXPECT_FALSE(nail->isMoving);
    EXPECT_GE(nail->moveDis, 10.0f);
    // The two checks bracket the four seconds: 3.9 s after the stop the nail is still active, and
    // at 4.1 s it is gone.
    Run(3.9f);
    EXPECT_TRUE(nail->sceneObject().activeSelf());
    Run(0.2f);
    EXPECT_FALSE(nail->sceneObject().activeSelf());
}

TEST_F(NailFlightTest, NailDeeperThanItsLengthIgnoresEveryHit) {
    Wall();
    Bullet* nail = Nail({0, 0, 30});
    nail->showDeep = 0.9f;  // length is 0.8
    Run(0.6f);
    EXPECT_TRUE(nail->isMoving);
    // Thirty steps of 0.6 make 18 units, well beyond the wall's far face at 10.1.
    EXPECT_GT(nail->transform().position().z, 12.0f);
}

TEST_F(NailFlightTest, WeakGravityBendsTheFlightAndTheNailTurnsAlongIt) {
    Bullet* nail = Nail({0, 0, 20});
    Run(1.0f);
    // Flight gravity is a tenth of the world's. The expected speed is derived from the scene's own
    // setting, so the test holds for other gravity values: at -9.81, one second gives -0.981.
    const float g = engine::PhysicsWorld::Of(scene).gravity().y * 0.1f;
    EXPECT_NEAR(nail->bulletVelocity.y, g * 1.0f, 1e-3f);
    EXPECT_LT(nail->transform().position().y, 0.0f);
    EXPECT_LT(nail->Forward().y, 0.0f);
}

// A stuck nail or a prop deflects the nail: it drops away as a free body.
TEST_F(NailFlightTest, DeflectedNailFallsOnGravityNail) {
    struct Case {
        const char* layer;
        bool spark;
    };
    for (const Case& c : {Case{"NailedNail", true}, Case{"Prop", false}}) {
        SCOPED_TRACE(c.layer);
        engine::SceneObject* other = Box("stuck", c.layer, "Untagged", {0, 0, 3}, {1, 1, 0.1f});
        Bullet* nail = Nail({0, 0, 20});
        // Stepping ends on the very step that deflects the nail, so the height taken below is from
        // the start of its fall.
        for (int i = 0; i < 20 && nail->isMoving; ++i)
            scene.Frame(0.02f);
        ASSERT_FALSE(nail->isMoving);
        EXPECT_EQ(scene.Find("NailedIron") != nullptr, c.spark);  // a spark where it glanced off
        EXPECT_EQ(nail->sceneObject().layer(), engine::Layers::NameToLayer("GravityNail"));
        ASSERT_TRUE(nail->_rigidbody);
        EXPECT_FALSE(nail->_rigidbody->isKinematic());
        EXPECT_FALSE(nail->_collider->isTrigger());
        const float y0 = nail->transform().position().y;
        Run(0.5f);
        // From rest, ordinary gravity of 9.81 gives a drop of about 1.2 units in half a second,
        // while a tenth of it would give only 0.12. The limit of 0.5 tells the two apart.
        EXPECT_LT(nail->transform().position().y, y0 - 0.5f);
        Run(4.0f);
        EXPECT_FALSE(nail->sceneObject().activeSelf());
        scene.Destroy(other);
        scene.Destroy(&nail->sceneObject());
        scene.Frame(0.02f);
    }
}

// The nail is bounced at the first box and must then be stopped by a wall only 0.1 thick, at most
// 2 units further on. Checking only where each step ends could miss such a wall.
TEST_F(NailFlightTest, FastNailGlancingOffAStuckNailDoesNotPassTheWallBehindIt) {
    GameLayers::ApplyCollisionMatrix(scene);  // the falling nail passes other stuck nails
    // At 60 units/s a step is 1.2 units: some of these gaps leave the wall between two steps.
    for (float gap : {1.0f, 1.25f, 1.5f, 1.75f, 2.0f}) {
        SCOPED_TRACE(gap);
        engine::SceneObject* crate =
            Box("stuck nail", "NailedNail", "Untagged", {0, 0, 3}, {1, 1, 0.1f});
        engine::SceneObject* wall =
            Box("thin wall", "Obstacle", "Obstacle", {0, 0, 3 + gap}, {4, 4, 0.1f});
        Bullet* nail = Nail({0, 0, 60});
        Run(0.5f);
        ASSERT_FALSE(nail->isMoving);
        EXPECT_LT(nail->transform().position().z, 3 + gap) << "the bounced nail went through";
        for (engine::SceneObject* o : {crate, wall, &nail->sceneObject()})
            scene.Destroy(o);
        scene.Frame(0.02f);
    }
}

// The floor's top is at y = 0. The nail starts 2 above it and sinks 14.1 units/s, so it lands
// after about 0.14 s. It must end as a child of the bone, not of the floor.
TEST_F(NailFlightTest, NailCarryingOneBoneToTheFloorStaysInTheBone) {
    Box("floor", "Ground", "Untagged", {0, -0.5f, 0}, {20, 1, 20});
    engine::SceneObject* bone =
        Box("Bip001 L Calf", "Enemy", "Untagged", {5, 3, 0}, {0.2f, 0.2f, 0.2f}, true);
    Bullet* nail = Nail(Vec3{0, -1, 1}.Normalized() * 20, {0, 2, 0});
    scene.Frame(0.02f);
    nail->AddNailingCollider(bone->GetComponent<engine::Collider>());
    Run(0.5f);
    ASSERT_FALSE(nail->isMoving);
    EXPECT_EQ(nail->transform().parent(), &bone->transform());
    EXPECT_EQ(nail->sceneObject().layer(), engine::Layers::NameToLayer("NoCollison"));
}

// The same shot as in the bone test, but with nothing carried, so the floor deflects the nail. The
// two runs add up to 4.5 s, which leaves over four seconds after the landing.
TEST_F(NailFlightTest, NailWithNothingOnItBouncesOffTheFloor) {
    Box("floor", "Ground", "Untagged", {0, -0.5f, 0}, {20, 1, 20});
    Bullet* nail = Nail(Vec3{0, -1, 1}.Normalized() * 20, {0, 2, 0});
    Run(0.5f);
    ASSERT_FALSE(nail->isMoving);
    EXPECT_EQ(nail->sceneObject().layer(), engine::Layers::NameToLayer("GravityNail"));
    Run(4.0f);
    EXPECT_FALSE(nail->sceneObject().activeSelf());
}

TEST_F(NailFlightTest, SlowedNailWithOneBoneLetsGoAndStaysInIt) {
    engine::SceneObject* bone =
        Box("Bip001 L Calf", "Enemy", "Untagged", {5, 0, 0}, {0.2f, 0.2f, 0.2f}, true);
    Bullet* nail = Nail({0, 0, 2});
    scene.Frame(0.02f);
    nail->AddNailingCollider(bone->GetComponent<engine::Collider>());
    // Each step takes 0.4 off the speed of 2, so the nail is nearly still after five of the ten
    // steps.
    nail->_gravity = {0, 0, -20};  // braking, as while carrying a bone
    Run(0.2f);
    ASSERT_FALSE(nail->isMoving);
    EXPECT_EQ(nail->transform().parent(), &bone->transform());
    EXPECT_EQ(nail->sceneObject().layer(), engine::Layers::NameToLayer("NoCollison"));
    EXPECT_TRUE(bone->GetComponent<engine::Collider>()->enabled());
}

TEST_F(NailFlightTest, StoppedNailThroughTwoBonesDropsAway) {
    engine::SceneObject* a = Box("a", "Enemy", "Untagged", {5, 0, 0}, {0.2f, 0.2f, 0.2f}, true);
    engine::SceneObject* b = Box("b", "Enemy", "Untagged", {6, 0, 0}, {0.2f, 0.2f, 0.2f}, true);
    Bullet* nail = Nail({0, 0, 10});
    scene.Frame(0.02f);
    nail->AddNailingCollider(a->GetComponent<engine::Collider>());
    nail->AddNailingCollider(b->GetComponent<engine::Collider>());
    // At a speed of 10 with no obstacle ahead, this flag is what ends the flight. With two bones
    // on it the nail gets no parent and falls as a free body.
    nail->skewer().stopped = true;
    Run(0.1f);
    ASSERT_FALSE(nail->isMoving);
    EXPECT_EQ(nail->sceneObject().layer(), engine::Layers::NameToLayer("GravityNail"));
    EXPECT_FALSE(nail->_rigidbody->isKinematic());
    EXPECT_EQ(nail->transform().parent(), nullptr);
}

TEST_F(NailFlightTest, EveryHitIsPublishedOnceAfterTheStep) {
    engine::SceneObject* wall = Wall();
    struct Seen {
        engine::Collider* collider;
        float z;
        int layer;
        // Taken inside the handler, because after the run the nail has stopped either way and the
        // order could no longer be seen.
        bool stuck;
    };
    std::vector<Seen> seen;
    Bullet* nail = Nail({0, 0, 30});
    engine::Subscription watch = Impacts::Of(scene).Subscribe([&](const Hit& hit) {
        seen.push_back({hit.collider.Get(), hit.point.z, hit.layer, !nail->isMoving});
        EXPECT_EQ(hit.source, HitSource::Nail);
        EXPECT_EQ(hit.by.Get(), &nail->sceneObject());
    });
    // The nail needs at most 17 of the 30 steps to reach the wall. The rest would show a hit
    // published again.
    Run(0.6f);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].collider, wall->GetComponent<engine::Collider>());
    EXPECT_NEAR(seen[0].z, 9.9f, 1e-3f);
    EXPECT_EQ(seen[0].layer, engine::Layers::NameToLayer("Obstacle"));
    // Published at the end of the step: the wall's rule has already held the nail.
    EXPECT_TRUE(seen[0].stuck);
}

// The list is replaced after the nail is built but before its first frame, so the names must not
// be resolved earlier than that. The valid name still stops the nail, and thirty steps log the bad
// one once.
TEST_F(NailFlightTest, UnknownCollisionLayerIsLoggedAndSkipped) {
    engine::LogCapture log;
    Wall();
    Bullet* nail = Nail({0, 0, 30});
    nail->collisionLayers = {"Obstacle", "NoSuchLayer"};
    Run(0.6f);
    EXPECT_FALSE(nail->isMoving);
    EXPECT_EQ(log.Count("collisionLayers names no layer \"NoSuchLayer\""), 1);
}

}  // namespace
