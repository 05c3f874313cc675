/*
 * Walks a capsule-shaped character through small scenes and checks where it ends up: on the floor,
 * on a low step, against walls and crates, and under a falling ball. MakeWalker puts the
 * controller on an object whose position is at its feet, and Walk alternates one scene frame with
 * one SimpleMove, so every move meets a world that has just been stepped. Walking at zero speed is
 * how the tests let the character settle on the floor. Expected stopping points are built from the
 * controller's own radius and skin width.
 */
#include <gtest/gtest.h>

#include "engine/physics/character_controller.h"
#include "engine/physics/physics_queries.h"
#include "physics_fixture.h"

using namespace engine;
using namespace physics_test;

namespace {

// A walker standing on the floor at x = 0: a capsule 2 high with its centre 1 up.
CharacterController* MakeWalker(Scene& scene, const Vec3& feet = {0, 0.1f, 0}) {
    SceneObject* o = scene.CreateObject("walker");
    o->transform().SetPosition(feet);
    auto* cc = o->AddComponent<CharacterController>();
    cc->SetCenter({0, 1, 0});
    return cc;
}

// Walks along +X at `speed` for `seconds` with SimpleMove, one frame at a time.
void Walk(Scene& scene, CharacterController* cc, float speed, float seconds) {
    // Adding 0.5 rounds to the nearest frame; plain truncation would lose one whenever the float
    // division lands just under a whole number.
    const int frames = static_cast<int>(seconds / 0.02f + 0.5f);
    for (int i = 0; i < frames; ++i) {
        scene.Frame(0.02f);
        cc->SimpleMove({speed, 0, 0});
    }
}

TEST(CharacterController, LandsWalksUpALowStepAndStopsAtAWall) {
    Scene scene;
    MakeFloor(scene);
    MakeBox(scene, "step", {4, 0.1f, 0}, {2, 0.2f, 4});  // top at 0.2, below stepOffset 0.3
    MakeBox(scene, "wall", {8, 1, 0}, {1, 2, 4});        // face at x = 7.5
    CharacterController* cc = MakeWalker(scene, {0, 0.5f, 0});
    Walk(scene, cc, 0, 0.5f);
    EXPECT_TRUE(cc->isGrounded());
    // The feet come to rest one skin width above the surface, here and on the step below.
    EXPECT_NEAR(cc->transform().position().y, cc->skinWidth(), 0.02f);

    Walk(scene, cc, 3, 1.6f);  // onto the step at x ~ 4.8
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(cc->transform().position().y, 0.2f + cc->skinWidth(), 0.03f);

    // At 3 units/s this could cover 9 units from x = 4.8, so it is the wall that ends the walk. On
    // the way the walker leaves the step at x = 5 and comes back down to the floor.
    Walk(scene, cc, 3, 3.0f);  // on to the wall
    const Vec3 p = cc->transform().position();
    EXPECT_NEAR(p.x, 7.5f - cc->radius() - cc->skinWidth(), 0.03f);
    EXPECT_TRUE(cc->collisionFlags() & kCollisionSides);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(p.z, 0, 1e-3f);
}

TEST(CharacterController, AStepAboveStepOffsetIsAWall) {
    Scene scene;
    MakeFloor(scene);
    MakeBox(scene, "ledge", {4, 0.25f, 0}, {2, 0.5f, 4});  // 0.5 high
    CharacterController* cc = MakeWalker(scene);
    // Unblocked, this would reach x = 6; the ledge's face is at x = 3.
    Walk(scene, cc, 3, 2.0f);
    // Stopped at the ledge (the rounded foot meets its edge a little before the face).
    EXPECT_LT(cc->transform().position().x, 3.0f - cc->radius() + 0.05f);
    EXPECT_GT(cc->transform().position().x, 3.0f - cc->radius() - 0.2f);
    EXPECT_LT(cc->transform().position().y, 0.2f);
}

TEST(CharacterController, SlidesAlongWallsAndTooSteepSlopes) {
    Scene scene;
    MakeFloor(scene);
    SceneObject* wall = MakeBox(scene, "wall", {3, 1, 0}, {1, 2, 10});
    wall->transform().SetEulerAngles({0, 45, 0});
    CharacterController* cc = MakeWalker(scene);
    Walk(scene, cc, 0, 0.2f);
    for (int i = 0; i < 50; ++i) {
        scene.Frame(0.02f);
        cc->SimpleMove({3, 0, 0});
    }
    // Pushed sideways along the slanted wall instead of stopping dead.
    EXPECT_GT(std::fabs(cc->transform().position().z), 0.5f);
    EXPECT_LT(cc->transform().position().y, 0.2f) << "a wall is never climbed";
}

TEST(CharacterController, BlockedByBodiesButPushesThemOnlyWhenAsked) {
    for (float push : {0.0f, 2.0f}) {
        SCOPED_TRACE(push);
        Scene scene;
        MakeFloor(scene);
        SceneObject* crate = MakeBox(scene, "crate", {2, 0.5f, 0}, {1, 1, 1}, 5);
        CharacterController* cc = MakeWalker(scene);
        cc->SetPushPower(push);
        int hits = 0;
        cc->onColliderHit = [&](const ControllerColliderHit& h) {
            // The name check keeps touches with anything else, such as the floor, out of the
            // count.
            if (h.collider->sceneObject().name() == "crate") ++hits;
        };
        Walk(scene, cc, 2, 1.5f);
        EXPECT_GT(hits, 0);
        if (push == 0) {
            EXPECT_NEAR(crate->transform().position().x, 2.0f, 0.02f);
            // The crate's near face is at x = 1.5, and the walk would cover 3 units if nothing
            // stood in the way.
            EXPECT_LT(cc->transform().position().x, 1.5f - cc->radius() + 0.01f);
        } else {
            EXPECT_GT(crate->transform().position().x, 2.5f);
        }
    }
}

TEST(CharacterController, OthersCollideWithItAndRaysHitIt) {
    Scene scene;
    MakeFloor(scene);
    CharacterController* cc = MakeWalker(scene);
    SceneObject* ball = MakeSphere(scene, "ball", {0, 4, 0}, 0.25f, 1);
    Walk(scene, cc, 0, 1.5f);
    // The capsule's top is about 2 units up. Passing through it, the ball would end on the floor
    // at 0.25.
    EXPECT_GT(ball->transform().position().y, 2.0f) << "resting on the walker's head";
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(scene, {-5, 1, 0}, {1, 0, 0}, hit));
    // The controller is itself the collider that the ray reports. At height 1 the ray meets the
    // capsule's side, one radius before x = 0.
    EXPECT_EQ(hit.collider.Get(), cc);
    EXPECT_NEAR(hit.distance, 5.0f - cc->radius(), 0.01f);
}

}  // namespace
