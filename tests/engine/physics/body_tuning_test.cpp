// Per-body tuning: inertia scale and sleep thresholds.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "physics_fixture.h"

using namespace engine;
using namespace physics_test;

namespace {

// A 1 x 1 x 1 box of mass m turns with m / 6 about every axis.
constexpr float kCubeMoment = 1.0f / 6.0f;

// Moments are mass / 6 times the scale of each axis. With mass 2 and scale 3 the X moment is 6 / 6
// = 1, and doubling the mass must double that again instead of dropping the scale.
TEST(Inertia, ScaleMultipliesThePrincipalMomentsAndFollowsTheMass) {
    Scene scene;
    PhysicsWorld::Of(scene).SetGravity({0, 0, 0});
    Rigidbody* rb = MakeBox(scene, "box", {}, {1, 1, 1}, 2)->GetComponent<Rigidbody>();
    Simulate(scene, 0.02f);
    const Vec3 plain = rb->inertiaTensor();
    EXPECT_NEAR(plain.x, 2 * kCubeMoment, 1e-4f);
    EXPECT_NEAR(plain.y, 2 * kCubeMoment, 1e-4f);
    EXPECT_NEAR(plain.z, 2 * kCubeMoment, 1e-4f);

    rb->SetInertiaTensorScale({3, 1, 0.5f});
    Vec3 i = rb->inertiaTensor();
    EXPECT_NEAR(i.x, 6 * kCubeMoment, 1e-4f);
    EXPECT_NEAR(i.y, 2 * kCubeMoment, 1e-4f);
    EXPECT_NEAR(i.z, 1 * kCubeMoment, 1e-4f);
    rb->SetMass(4);
    i = rb->inertiaTensor();
    EXPECT_NEAR(i.x, 12 * kCubeMoment, 1e-4f) << "the scale stays when the mass changes";
    EXPECT_NEAR(i.z, 2 * kCubeMoment, 1e-4f);
}

TEST(Inertia, AScaledBodyTurnsSlowerUnderTheSameTwist) {
    struct Case {
        Vec3 scale;
        Vec3 twist;
        Vec3 spin;  // expected rad/s
    };
    // Mass 1: moments 1/6 unscaled.
    const Case cases[] = {
        {{1, 1, 1}, {1, 0, 0}, {6, 0, 0}},
        {{4, 1, 1}, {1, 0, 0}, {1.5f, 0, 0}},
        {{4, 1, 1}, {0, 0, 1}, {0, 0, 6}},
        {{1, 2, 1}, {0, 1, 0}, {0, 3, 0}},
    };
    // The spin gained is twist / moment. Unscaled that is 1 / (1/6) = 6 rad/s, with scale 4 it is
    // 1.5 and with scale 2 it is 3. The third row twists about Z with only X scaled, so it must
    // still give 6.
    for (const Case& k : cases) {
        Scene scene;
        PhysicsWorld::Of(scene).SetGravity({0, 0, 0});
        Rigidbody* rb = MakeBox(scene, "box", {}, {1, 1, 1}, 1)->GetComponent<Rigidbody>();
        rb->SetAngularDrag(0);
        rb->SetInertiaTensorScale(k.scale);
        Simulate(scene, 0.02f);
        // An impulse acts at once and the spin is read with no step in between, so the result
        // depends on the moment alone.
        rb->AddTorque(k.twist, ForceMode::Impulse);
        // Compares the whole vector, so spin leaking into another axis fails as well.
        EXPECT_LT(Distance(rb->angularVelocity(), k.spin), 1e-3f)
            << k.scale.x << "," << k.scale.y << "," << k.scale.z;
    }
}

TEST(Inertia, AScaleThatIsNotPositiveIsLoggedOnceAndReadAsOne) {
    Scene scene;
    LogCapture log;
    Rigidbody* rb = MakeBox(scene, "odd", {}, {1, 1, 1}, 1)->GetComponent<Rigidbody>();
    // One kind of bad value on each axis: zero, negative and NaN. NaN compares false with
    // everything, so a test for "zero or less" would let it through.
    rb->SetInertiaTensorScale({0, -2, std::numeric_limits<float>::quiet_NaN()});
    Simulate(scene, 0.1f);
    rb->SetMass(1);  // applied again: still one line
    // One line for the whole vector, not one for each bad axis.
    EXPECT_EQ(log.Count("Rigidbody on 'odd': inertiaTensorScale"), 1);
    const Vec3 i = rb->inertiaTensor();
    EXPECT_NEAR(i.x, kCubeMoment, 1e-4f);
    EXPECT_NEAR(i.y, kCubeMoment, 1e-4f);
    EXPECT_NEAR(i.z, kCubeMoment, 1e-4f);
}

TEST(SleepThresholds, EachBodySleepsByItsOwnThresholdsOrTheWorlds) {
    struct Case {
        const char* what;
        float speed;  // units/s it drifts at
        // A negative or NaN threshold stands for the world's value. Zero keeps the body awake,
        // since no speed is below it.
        float linear, angular;
        bool sleeps;
    };
    // The world's defaults are 0.5 units/s and 0.6 rad/s.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"slow, world thresholds", 0.3f, -1, -1, true},
        {"slow, never sleeps", 0.3f, 0, 0, false},
        {"faster than the world allows", 0.8f, -1, -1, false},
        {"faster, own higher thresholds", 0.8f, 1.0f, 1.0f, true},
        {"slow, own lower thresholds", 0.3f, 0.1f, 0.6f, false},
        {"NaN reads as the world's", 0.3f, nan, nan, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Scene scene;
        PhysicsWorld::Of(scene).SetGravity({0, 0, 0});
        Rigidbody* rb = MakeSphere(scene, "ball", {}, 0.5f, 1)->GetComponent<Rigidbody>();
        rb->SetSleepThresholds(k.linear, k.angular);
        rb->SetVelocity({k.speed, 0, 0});
        // The drift must stay under the threshold for the full two seconds, and the third second
        // is margin.
        Simulate(scene, 3.0f);  // sleeping takes two seconds below the thresholds
        EXPECT_EQ(rb->IsSleeping(), k.sleeps);
    }
}

TEST(SleepThresholds, ChangingThemOnALiveBodyTakesEffect) {
    Scene scene;
    PhysicsWorld::Of(scene).SetGravity({0, 0, 0});
    Rigidbody* rb = MakeSphere(scene, "ball", {}, 0.5f, 1)->GetComponent<Rigidbody>();
    rb->SetSleepThresholds(0, 0);
    rb->SetVelocity({0.3f, 0, 0});
    Simulate(scene, 3.0f);
    // Stops here if the body already sleeps, because the second half would then prove nothing
    // about the change.
    ASSERT_FALSE(rb->IsSleeping());
    rb->SetSleepThresholds(-1, -1);
    Simulate(scene, 3.0f);
    EXPECT_TRUE(rb->IsSleeping());
    // The getter gives back the -1 that was set, not the world's value it stands for.
    EXPECT_EQ(rb->sleepLinearVelocity(), -1);
}

}  // namespace
