/*
 * Steps small scenes and checks how rigid bodies move through them: falling, being pushed, held
 * still, teleported, compounded, drawn between steps, slept and cloned. Each test builds its own
 * Scene, so nothing carries over between tests. Bodies come from the fixture's helpers, time
 * passes through Simulate or single scene.Frame calls, and the outcome is read back from the
 * transform or the Rigidbody. Tests that depend on an exact number of steps call Frame with 0.02
 * s, one physics step. Expected values are worked out by hand from gravity of 9.81 and that step
 * length.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/physics_queries.h"
#include "physics_fixture.h"

using namespace engine;
using namespace physics_test;

namespace {

TEST(Bodies, ABoxFallsAndRestsOnAStaticFloor) {
    Scene scene;
    MakeFloor(scene);
    // Placed off the origin and later turned 30 degrees, so that sideways drift or a lost heading
    // would show once it has landed.
    SceneObject* box = MakeBox(scene, "box", {0.3f, 3, -0.2f}, {1, 1, 1}, 2);
    box->transform().SetEulerAngles({0, 30, 0});
    Rigidbody* rb = box->GetComponent<Rigidbody>();
    Simulate(scene, 0.3f);
    // Free fall for 0.3 s covers about 0.5 * 9.81 * 0.09 = 0.44 units, which puts the box near
    // 2.56.
    EXPECT_LT(box->transform().position().y, 2.7f) << "falling";
    Simulate(scene, 4.0f);
    const Vec3 p = box->transform().position();
    // The floor's top is at y = 0, so a box 1 unit high rests with its centre at 0.5.
    EXPECT_NEAR(p.y, 0.5f, 0.02f);
    EXPECT_NEAR(p.x, 0.3f, 0.01f);
    EXPECT_NEAR(p.z, -0.2f, 0.01f);
    EXPECT_NEAR(box->transform().eulerAngles().y, 30.0f, 0.5f);
    EXPECT_LT(rb->velocity().Magnitude(), 0.01f);
    EXPECT_TRUE(rb->IsSleeping());
}

TEST(Bodies, ForceModesChangeVelocityAsDocumented) {
    struct Case {
        ForceMode mode;
        float amount;
        bool afterStep;  // forces act through the next step, impulses at once
    };
    // Amounts are picked so that each mode ends at 1 unit/s on a 2 kg ball: 100 / 2 * 0.02, 50 *
    // 0.02, 2 / 2, and plain 1. Mass counts for Force and Impulse only, and the step length for
    // Force and Acceleration only.
    const Case cases[] = {
        {ForceMode::Force, 100, true},
        {ForceMode::Acceleration, 50, true},
        {ForceMode::Impulse, 2, false},
        {ForceMode::VelocityChange, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Scene scene;
        SceneObject* o = MakeSphere(scene, "ball", {0, 0, 0}, 0.5f, 2);
        Rigidbody* rb = o->GetComponent<Rigidbody>();
        rb->SetUseGravity(false);
        rb->AddForce({c.amount, 0, 0}, c.mode);
        if (!c.afterStep) {
            EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-5f);
        }
        scene.Frame(0.02f);
        EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-4f);  // every case adds 1 unit/s to 2 kg
        // No force is added before this second step, so one left over from the first would show as
        // 2 units/s.
        scene.Frame(0.02f);
        EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-4f) << "a force lasts one step";
    }
}

TEST(Bodies, TorqueDragAndExplosion) {
    Scene scene;
    SceneObject* a = MakeBox(scene, "a", {0, 0, 0}, {1, 1, 1}, 1);
    Rigidbody* ra = a->GetComponent<Rigidbody>();
    ra->SetUseGravity(false);
    ra->SetAngularDrag(0);
    ra->AddTorque({0, 2, 0}, ForceMode::VelocityChange);
    EXPECT_NEAR(ra->angularVelocity().y, 2.0f, 1e-5f);
    ra->SetDrag(5);
    ra->SetVelocity({10, 0, 0});
    scene.Frame(0.02f);
    // Drag divides the speed at each step: 10 / (1 + 0.02 * 5) = 9.09.
    EXPECT_NEAR(ra->velocity().x, 10.0f / (1 + 0.02f * 5), 0.01f);
    // Angular drag was set to zero above, so the spin must come through the same step unchanged by
    // the linear drag.
    EXPECT_NEAR(ra->angularVelocity().y, 2.0f, 1e-3f);

    SceneObject* near = MakeSphere(scene, "near", {3, 0, 0}, 0.5f, 1);
    SceneObject* far = MakeSphere(scene, "far", {20, 0, 0}, 0.5f, 1);
    for (SceneObject* o : {near, far})
        o->GetComponent<Rigidbody>()->SetUseGravity(false);
    // The blast is at x = 1 with radius 5. The near ball's surface is 3 - 1 - 0.5 = 1.5 units
    // away, while the far ball's is 18.5 away and out of reach.
    near->GetComponent<Rigidbody>()->AddExplosionForce(10, {1, 0, 0}, 5, 0, ForceMode::Impulse);
    far->GetComponent<Rigidbody>()->AddExplosionForce(10, {1, 0, 0}, 5, 0, ForceMode::Impulse);
    const Vec3 v = near->GetComponent<Rigidbody>()->velocity();
    EXPECT_GT(v.x, 0.5f) << "pushed away from the blast";
    EXPECT_LT(v.x, 10.0f) << "less than the full force at 1.5 units";
    EXPECT_EQ(far->GetComponent<Rigidbody>()->velocity(), Vec3{}) << "beyond the radius";
}

TEST(Bodies, FrozenAxesGravityOffAndKinematicBodiesStayPut) {
    Scene scene;
    SceneObject* frozen = MakeSphere(scene, "frozen", {0, 5, 0}, 0.5f, 1);
    // Gravity stays on for this body, so only the frozen Y axis holds it up. X is left free, and 1
    // unit/s for one second must still carry it 1 unit.
    frozen->GetComponent<Rigidbody>()->SetConstraints(kFreezePositionY | kFreezeRotation);
    frozen->GetComponent<Rigidbody>()->SetVelocity({1, 0, 0});
    SceneObject* floating = MakeSphere(scene, "floating", {5, 5, 0}, 0.5f, 1);
    floating->GetComponent<Rigidbody>()->SetUseGravity(false);
    SceneObject* held = MakeSphere(scene, "held", {10, 5, 0}, 0.5f, 1);
    held->GetComponent<Rigidbody>()->SetIsKinematic(true);
    Simulate(scene, 1.0f);
    EXPECT_NEAR(frozen->transform().position().y, 5, 1e-4f);
    EXPECT_NEAR(frozen->transform().position().x, 1, 0.02f);
    EXPECT_NEAR(floating->transform().position().y, 5, 1e-4f);
    EXPECT_NEAR(held->transform().position().y, 5, 1e-4f);
    // Clearing the constraints lets it fall again.
    frozen->GetComponent<Rigidbody>()->SetConstraints(kConstraintsNone);
    Simulate(scene, 0.5f);
    // Half a second of fall is about 1.23 units, from 5 to 3.77.
    EXPECT_LT(frozen->transform().position().y, 4.0f);
}

TEST(Bodies, KinematicBodiesFollowTheirTransformAndPush) {
    Scene scene;
    MakeFloor(scene);
    SceneObject* box = MakeBox(scene, "box", {2, 0.5f, 0}, {1, 1, 1}, 1);
    SceneObject* pusher = MakeBox(scene, "pusher", {0, 0.5f, 0}, {1, 1, 1}, 1);
    pusher->GetComponent<Rigidbody>()->SetIsKinematic(true);
    for (int i = 0; i < 25; ++i) {
        // The carrier is moved through its transform before each frame, and the step turns that
        // move into a velocity: 0.1 units in 0.02 s is 5 units/s. The faces start 1 unit apart, so
        // the pusher reaches the box after about 10 of the 25 frames.
        pusher->transform().Translate({0.1f, 0, 0});
        scene.Frame(0.02f);
    }
    EXPECT_NEAR(pusher->transform().position().x, 2.5f, 1e-4f);
    EXPECT_GT(box->transform().position().x, 2.9f) << "shoved along";
    EXPECT_NEAR(pusher->GetComponent<Rigidbody>()->velocity().x, 5.0f, 0.05f);
}

TEST(Bodies, MovingADynamicTransformTeleportsItAndKeepsItsVelocity) {
    Scene scene;
    SceneObject* ball = MakeSphere(scene, "ball", {0, 0, 0}, 0.5f, 1);
    Rigidbody* rb = ball->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetVelocity({1, 0, 0});
    scene.Frame(0.02f);
    ball->transform().SetPosition({10, 10, 10});
    scene.Frame(0.02f);
    // One step at 1 unit/s from the new place gives 10 + 0.02. If the jump were taken for motion,
    // the velocity would come out near 500 units/s instead.
    EXPECT_NEAR(ball->transform().position().x, 10.02f, 1e-4f);
    EXPECT_NEAR(ball->transform().position().y, 10.0f, 1e-4f);
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-4f);
}

TEST(Bodies, ChildCollidersMakeOneCompoundBodyAroundItsCentreOfMass) {
    Scene scene;
    SceneObject* root = scene.CreateObject("root");
    root->AddComponent<Rigidbody>()->SetUseGravity(false);
    root->AddComponent<BoxCollider>();  // 1 unit^3 at the origin
    SceneObject* heavy = scene.CreateObject("heavy", &root->transform());
    heavy->transform().SetLocalPosition({3, 0, 0});
    heavy->AddComponent<BoxCollider>()->SetSize({2, 1, 1});  // twice the volume
    Rigidbody* rb = root->GetComponent<Rigidbody>();
    // The boxes weigh in by volume: (1 * 0 + 2 * 3) / 3 = 2.
    EXPECT_NEAR(rb->worldCenterOfMass().x, 2.0f, 1e-3f);
    rb->SetAngularVelocity({0, 1, 0});
    Simulate(scene, 1.0f);
    // It spins about the centre of mass, and the child goes round with it.
    EXPECT_NEAR(rb->worldCenterOfMass().x, 2.0f, 1e-3f);
    EXPECT_NEAR(Distance(heavy->transform().position(), root->transform().position()), 3.0f, 1e-3f);
    // The root circles the centre of mass 2 units out. One radian of turn would move it about 2 *
    // sin(1) = 1.68 along Z, and the loose bound leaves room for drag.
    EXPECT_GT(std::fabs(root->transform().position().z), 0.5f);

    // A static collider put under the body joins it.
    SceneObject* prop = MakeBox(scene, "prop", {0, 10, 0}, {1, 1, 1});
    prop->transform().SetParent(&heavy->transform());
    scene.Frame(0.02f);
    EXPECT_EQ(prop->GetComponent<BoxCollider>()->attachedRigidbody(), rb);
    // The root's own box, the heavy child's and the prop's, which hangs two levels below the body.
    EXPECT_EQ(rb->attachedColliders().size(), 3u);
    // Losing the rigidbody leaves static colliders behind.
    scene.Destroy(rb);
    // Destroy takes effect at the end of a frame, so one must pass before the colliders are
    // checked. From here on rb must not be used.
    scene.Frame(0.02f);
    EXPECT_EQ(heavy->GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);
    // Aimed from 5 units above wherever the prop is now, so the check does not depend on how far
    // the body had spun.
    EXPECT_TRUE(Physics::Raycast(scene, prop->transform().position() + Vec3{0, 5, 0}, {0, -1, 0}));
}

TEST(Bodies, ALayerPairTurnedOffPassesThrough) {
    Scene scene;
    PhysicsWorld::Of(scene).settings().SetLayerCollision(8, 9, false);
    MakeFloor(scene, 9);
    SceneObject* ghost = MakeBox(scene, "ghost", {0, 1, 0}, {1, 1, 1}, 1, 8);
    // The control: on layer 0 it still collides with the layer 9 floor, which shows that only the
    // chosen pair was turned off.
    SceneObject* solid = MakeBox(scene, "solid", {3, 1, 0}, {1, 1, 1}, 1, 0);
    Simulate(scene, 1.0f);
    EXPECT_LT(ghost->transform().position().y, -1.0f);
    EXPECT_NEAR(solid->transform().position().y, 0.5f, 0.02f);
    // Moving a resting body onto the ghost's layer takes effect on the next step.
    solid->SetLayer(8);
    Simulate(scene, 1.0f);
    EXPECT_LT(solid->transform().position().y, -1.0f);
}

TEST(Bodies, ContinuousDetectionStopsAFastSmallBodyAtAThinWall) {
    Scene scene;
    PhysicsWorld::Of(scene).SetGravity({0, 0, 0});
    // The wall fills x from 4.95 to 5.05. Checked only at the end of each step, the shot would be
    // at 4 and then at 8 and never overlap it.
    MakeBox(scene, "wall", {5, 0, 0}, {0.1f, 4, 4});
    SceneObject* shot = MakeSphere(scene, "shot", {0, 0, 0}, 0.05f, 0.1f);
    Rigidbody* rb = shot->GetComponent<Rigidbody>();
    rb->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
    rb->SetVelocity({200, 0, 0});  // 4 units a step, far more than the wall is thick
    Simulate(scene, 0.2f);
    EXPECT_LT(shot->transform().position().x, 5.0f);
}

TEST(Bodies, InterpolatedBodiesAreDrawnBetweenSteps) {
    Scene scene;
    SceneObject* ball = MakeSphere(scene, "ball", {0, 0, 0}, 0.5f, 1);
    Rigidbody* rb = ball->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetInterpolation(RigidbodyInterpolation::Interpolate);
    rb->SetVelocity({1, 0, 0});
    scene.Frame(0.02f);
    scene.Frame(0.02f);  // stepped to 0.04
    scene.Frame(0.01f);  // half a step later: drawn halfway between 0.02 and 0.04
    EXPECT_NEAR(ball->transform().position().x, 0.03f, 1e-4f);
    EXPECT_NEAR(rb->position().x, 0.04f, 1e-4f);
    scene.Frame(0.01f);  // the next step starts from the stepped pose, not the drawn one
    // The two 0.01 s frames add up to a third step. With no time left over, the drawn pose is the
    // previous step's 0.04, so drawing trails the simulation by up to one step.
    EXPECT_NEAR(rb->position().x, 0.06f, 1e-4f);
    EXPECT_NEAR(ball->transform().position().x, 0.04f, 1e-4f);
}

TEST(Bodies, SleepWakeAndBadMass) {
    Scene scene;
    SceneObject* ball = MakeSphere(scene, "ball", {0, 5, 0}, 0.5f, 1);
    Rigidbody* rb = ball->GetComponent<Rigidbody>();
    // Put to sleep before its first step, so the sleep must last through the body's entry into the
    // world. Awake, it would drop about 1.23 units in the half second.
    rb->Sleep();
    Simulate(scene, 0.5f);
    EXPECT_TRUE(rb->IsSleeping());
    EXPECT_NEAR(ball->transform().position().y, 5, 1e-5f);
    rb->WakeUp();
    Simulate(scene, 0.5f);
    EXPECT_FALSE(rb->IsSleeping());
    EXPECT_LT(ball->transform().position().y, 4.5f);

    // Must exist before the bad mass is set and simulated, or the message would go uncounted.
    LogCapture log;
    SceneObject* bad = MakeSphere(scene, "bad", {5, 5, 0}, 0.5f, 1);
    bad->GetComponent<Rigidbody>()->SetMass(-3);
    Simulate(scene, 0.5f);
    // Exactly one message, although the body is stepped about 25 times.
    EXPECT_EQ(log.Count("Rigidbody on 'bad': mass"), 1);
    EXPECT_LT(bad->transform().position().y, 4.5f) << "simulated with a safe mass";
}

TEST(Bodies, ClonedBodiesAreIndependent) {
    Scene scene;
    MakeFloor(scene);
    SceneObject* source = MakeBox(scene, "crate", {0, 3, 0}, {1, 1, 1}, 3);
    source->GetComponent<BoxCollider>()->SetMaterial({0.2f, 0.5f});
    SceneObject* copy = scene.Instantiate(*source);
    // Moved before any step has run, so the copy must start from here and not from the source's
    // place.
    copy->transform().SetPosition({4, 6, 0});
    Rigidbody* rb = copy->GetComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->mass(), 3);
    EXPECT_NEAR(copy->GetComponent<BoxCollider>()->material().bounciness, 0.5f, 1e-6f);
    Simulate(scene, 0.2f);
    EXPECT_NEAR(copy->transform().position().x, 4, 1e-3f);
    // Both fall the same 0.2 units or so and neither has landed yet, so the copy keeps its 3 unit
    // lead.
    EXPECT_GT(copy->transform().position().y, source->transform().position().y + 2.5f);
}

}  // namespace
