/*
 * Checks which contact and trigger messages objects receive, how often, and with what data.
 * ContactLog components record each message as an entry, or run a handler through onEnter, and the
 * tests count those entries after stepping the scene. Messages go out once a step is finished,
 * with the new poses already in the transforms, so handlers may query, create and destroy. Both
 * partners of a touch get their own message, with normals and velocities seen from their own side.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/physics_queries.h"
#include "physics_fixture.h"

using namespace engine;
using namespace physics_test;

namespace {

TEST(Contacts, EnterOnceStayWhileTouchingExitWhenApart) {
    Scene scene;
    ContactLog* floorLog = MakeFloor(scene)->AddComponent<ContactLog>();
    SceneObject* box = MakeBox(scene, "box", {0, 2.5f, 0}, {1, 1, 1}, 1);
    ContactLog* boxLog = box->AddComponent<ContactLog>();
    Simulate(scene, 1.0f);

    // These stop the test when a message is missing, as front() on an empty list below would be
    // undefined.
    ASSERT_EQ(boxLog->Count("enter"), 1);
    ASSERT_EQ(floorLog->Count("enter"), 1);
    // Held by reference, as is floorHit below, and both are read only before the next Simulate,
    // which can add entries and move the old ones.
    const ContactLog::Entry& hit = boxLog->entries.front();
    EXPECT_EQ(hit.what, "enter");
    EXPECT_EQ(hit.other, "floor");
    EXPECT_GT(hit.contacts, 0);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f) << "towards the box";
    // Dropped 2 units: the floor closes in at about sqrt(2 g h) = 6.3 units/s.
    EXPECT_NEAR(hit.relativeVelocity.y, std::sqrt(2 * 9.81f * 2.0f), 0.6f);
    const ContactLog::Entry& floorHit = floorLog->entries.front();
    EXPECT_EQ(floorHit.other, "box");
    EXPECT_NEAR(floorHit.normal.y, -1.0f, 1e-3f);
    EXPECT_NEAR(floorHit.relativeVelocity.y, -hit.relativeVelocity.y, 1e-4f);
    // Each side also hears the other's own velocity from before the impact stopped it.
    EXPECT_NEAR(floorHit.otherVelocity.y, -hit.relativeVelocity.y, 1e-4f);
    EXPECT_EQ(hit.otherVelocity, Vec3{}) << "the floor is static";
    EXPECT_GT(boxLog->Count("stay"), 5);
    EXPECT_EQ(boxLog->Count("exit"), 0);

    // Lifted clear: one exit on each side.
    box->transform().SetPosition({0, 5, 0});
    // Changing the position keeps the old velocity, so the box is also sent upwards to stay clear
    // of the floor.
    box->GetComponent<Rigidbody>()->SetVelocity({0, 3, 0});
    Simulate(scene, 0.1f);
    EXPECT_EQ(boxLog->Count("exit"), 1);
    EXPECT_EQ(floorLog->Count("exit"), 1);
    EXPECT_EQ(boxLog->Count("enter"), 1);
}

TEST(Contacts, StayStopsWhileBothSidesSleep) {
    Scene scene;
    MakeFloor(scene);
    SceneObject* box = MakeBox(scene, "box", {0, 0.5f, 0}, {1, 1, 1}, 1);
    ContactLog* log = box->AddComponent<ContactLog>();
    // Long enough for the box to settle and then pass the two seconds of stillness that sleep
    // takes.
    Simulate(scene, 4.0f);
    ASSERT_TRUE(box->GetComponent<Rigidbody>()->IsSleeping());
    // The baseline: about 25 more steps pass while the box sleeps, and none may add a stay.
    const int stays = log->Count("stay");
    Simulate(scene, 0.5f);
    EXPECT_EQ(log->Count("stay"), stays);
    EXPECT_EQ(log->Count("exit"), 0) << "asleep on the floor is still touching it";
    box->GetComponent<Rigidbody>()->WakeUp();
    Simulate(scene, 0.1f);
    EXPECT_GT(log->Count("stay"), stays);
}

TEST(Contacts, CallbacksComeAfterTheStepWithPosesWritten) {
    Scene scene;
    MakeFloor(scene);
    SceneObject* box = MakeBox(scene, "box", {0, 1, 0}, {1, 1, 1}, 1);
    Rigidbody* rb = box->GetComponent<Rigidbody>();
    // Shows that the handler ran at all; otherwise the checks inside it could be skipped without a
    // failure.
    bool checked = false;
    box->AddComponent<ContactLog>()->onEnter = [&](const Collision& c) {
        // The transform already shows the stepped pose, and queries work from here.
        EXPECT_NEAR(box->transform().position().y, rb->position().y, 1e-5f);
        EXPECT_TRUE(Physics::Raycast(scene, {0, 5, 0}, {0, -1, 0}));
        EXPECT_EQ(c.thisCollider, box->GetComponent<BoxCollider>());
        EXPECT_EQ(c.rigidbody, nullptr) << "the floor is static";
        checked = true;
    };
    Simulate(scene, 1.0f);
    EXPECT_TRUE(checked);
}

TEST(Triggers, EnterAndExitOnceAndNoPush) {
    Scene scene;
    SceneObject* zone = MakeBox(scene, "zone", {0, 0, 0}, {4, 1, 4});
    zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
    ContactLog* zoneLog = zone->AddComponent<ContactLog>();
    SceneObject* ball = MakeSphere(scene, "ball", {0, 2, 0}, 0.25f, 1);
    ContactLog* ballLog = ball->AddComponent<ContactLog>();
    // The ball falls about 11 units in this time, in through the zone's top at 0.5 and out below
    // -0.5, so both messages are due.
    Simulate(scene, 1.5f);

    EXPECT_EQ(zoneLog->Count("trigger-enter"), 1);
    EXPECT_EQ(zoneLog->Count("trigger-exit"), 1);
    EXPECT_EQ(ballLog->Count("trigger-enter"), 1);
    EXPECT_EQ(ballLog->Count("trigger-exit"), 1);
    EXPECT_EQ(ballLog->entries[0].other, "zone");
    EXPECT_EQ(zoneLog->entries[0].other, "ball");
    // Trigger touches arrive under their own names and never as ordinary contacts.
    EXPECT_EQ(ballLog->Count("enter"), 0);
    EXPECT_LT(ball->transform().position().y, -5.0f) << "a trigger stops nothing";
}

TEST(Triggers, KinematicTriggerMeetsStaticCollidersButKinematicSolidsDoNot) {
    Scene scene;
    MakeBox(scene, "wall", {3, 0, 0}, {1, 4, 4});
    SceneObject* dart = scene.CreateObject("dart");
    dart->AddComponent<Rigidbody>()->SetIsKinematic(true);
    // The trigger sits on a child without a Rigidbody, so it belongs to the dart's body.
    SceneObject* tip = scene.CreateObject("tip", &dart->transform());
    tip->AddComponent<SphereCollider>()->SetIsTrigger(true);
    ContactLog* dartLog = dart->AddComponent<ContactLog>();
    ContactLog* tipLog = tip->AddComponent<ContactLog>();
    SceneObject* block = scene.CreateObject("block");
    block->transform().SetPosition({0, 5, 1.5f});  // passes through the wall, not the dart
    block->AddComponent<Rigidbody>()->SetIsKinematic(true);
    block->AddComponent<BoxCollider>();
    ContactLog* blockLog = block->AddComponent<ContactLog>();
    for (int i = 0; i < 30; ++i) {
        dart->transform().Translate({0.2f, 0, 0});
        // Slopes down so that the block cuts the wall's upper corner. After 18 frames it is at x =
        // 3.6 and y = 2, overlapping a wall that reaches x = 3.5 and y = 2.
        block->transform().Translate({0.2f, -1.0f / 6, 0});
        scene.Frame(0.02f);
    }
    // The trigger below the body reports to its own object and to the body's.
    EXPECT_EQ(tipLog->Count("trigger-enter"), 1);
    EXPECT_EQ(dartLog->Count("trigger-enter"), 1);
    EXPECT_EQ(tipLog->entries[0].other, "wall");
    EXPECT_TRUE(blockLog->entries.empty()) << "kinematic against static is not a contact";
}

TEST(Contacts, DestroyingAndCreatingBodiesInsideHandlersIsSafe) {
    Scene scene;
    MakeFloor(scene);
    // Handles and not plain pointers, because some boxes are destroyed during the step and a
    // handle then reads as empty.
    std::vector<Handle<SceneObject>> boxes;
    // All resting on the floor, so every enter comes out of the same step.
    for (int i = 0; i < 6; ++i) {
        // Spaced 1.5 apart and 1 wide, the boxes never touch each other, so the other object in
        // each first contact is the floor.
        SceneObject* b = MakeBox(scene, "box" + std::to_string(i),
                                 {static_cast<float>(i) * 1.5f - 4, 0.5f, 0}, {1, 1, 1}, 1);
        boxes.push_back(b);
    }
    int spawned = 0;
    for (int i = 0; i < 6; ++i) {
        ContactLog* log = boxes[static_cast<size_t>(i)]->AddComponent<ContactLog>();
        // The index is captured by value because the loop is over by the time the handlers run;
        // the rest is shared by reference.
        log->onEnter = [&, i](const Collision& c) {
            SceneObject* self = boxes[static_cast<size_t>(i)].Get();
            if (!self) return;
            if (i % 3 == 0) {
                scene.DestroyImmediate(self);  // its body leaves the world at once
            } else if (i % 3 == 1) {
                // Boxes 1 and 4 both ask for this in the same step. Since it waits for the end of
                // the frame, the floor is still there for the handlers that run later.
                scene.Destroy(c.object);  // the floor, at the end of the frame
                SceneObject* extra = MakeBox(scene, "extra", {0, 3, 0}, {1, 1, 1}, 1);
                extra->AddComponent<ContactLog>();
                ++spawned;
            } else {
                // The body goes at the end of the frame but the collider is switched off at once,
                // so the two leave at different times.
                scene.Destroy(self->GetComponent<Rigidbody>());
                self->GetComponent<BoxCollider>()->SetEnabled(false);
            }
        };
    }
    scene.Frame(0.02f);
    EXPECT_FALSE(boxes[0]);
    EXPECT_FALSE(boxes[3]);
    EXPECT_EQ(scene.Find("floor"), nullptr);
    EXPECT_GT(spawned, 0);
    Simulate(scene, 1.0f);  // the rest keep stepping on a world that changed under them
    // Box 1 only asked for the floor to go, so it must still exist, and with nothing under it it
    // falls about 4.9 units in the second.
    ASSERT_TRUE(boxes[1]);
    EXPECT_LT(boxes[1]->transform().position().y, -1.0f) << "the floor went away";
}

}  // namespace
