#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/joint_break_listener.h"
#include "physics_fixture.h"

using namespace engine;
using namespace physics_test;

namespace {

class BreakProbe : public Component, public JointBreakListener {
    ENGINE_COMPONENT(BreakProbe)
public:
    std::vector<float> forces;
    void OnJointBreak(float force) override { forces.push_back(force); }
};

// A block pinned to the world by a fixed joint, and a weight hanging from it by another.
struct Hanging {
    SceneObject* top;
    SceneObject* bottom;
    FixedJoint* link;
};

Hanging MakeHanging(Scene& scene, float bottomMass, float breakForce) {
    SceneObject* top = MakeBox(scene, "top", {0, 5, 0}, {0.5f, 0.5f, 0.5f}, 1);
    top->AddComponent<FixedJoint>();
    SceneObject* bottom = MakeBox(scene, "bottom", {0, 4.4f, 0}, {0.5f, 0.5f, 0.5f}, bottomMass);
    FixedJoint* link = bottom->AddComponent<FixedJoint>();
    link->SetConnectedBody(top->GetComponent<Rigidbody>());
    link->SetBreakForce(breakForce);
    return {top, bottom, link};
}

TEST(FixedJoints, HoldTwoBodiesUnderGravity) {
    Scene scene;
    Hanging h = MakeHanging(scene, 2, kPhysicsInfinity);
    Simulate(scene, 3.0f);
    EXPECT_NEAR(h.top->transform().position().y, 5.0f, 0.02f);
    EXPECT_NEAR(h.bottom->transform().position().y, 4.4f, 0.03f);
    EXPECT_NEAR(h.bottom->transform().position().x, 0.0f, 0.01f);
    EXPECT_TRUE(h.link->isActive());
    EXPECT_EQ(PhysicsWorld::Of(scene).constraintCount(), 2);
}

TEST(FixedJoints, BreakAboveTheirBreakForceWithOneNotification) {
    Scene scene;
    // The weight pulls with about 2 * 9.81 = 19.6 N; the link gives at 40.
    Hanging h = MakeHanging(scene, 2, 40);
    BreakProbe* probe = h.bottom->AddComponent<BreakProbe>();
    Handle<FixedJoint> link(h.link);
    Simulate(scene, 1.0f);
    EXPECT_TRUE(probe->forces.empty());
    EXPECT_NEAR(h.link->currentForce().Magnitude(), 2 * 9.81f, 1.0f);

    h.bottom->GetComponent<Rigidbody>()->SetMass(6);  // now about 59 N
    Simulate(scene, 1.0f);
    ASSERT_EQ(probe->forces.size(), 1u);
    EXPECT_GT(probe->forces[0], 40.0f);
    EXPECT_FALSE(link) << "a broken joint is destroyed";
    EXPECT_LT(h.bottom->transform().position().y, 0.0f) << "the weight fell";
    EXPECT_NEAR(h.top->transform().position().y, 5.0f, 0.02f);
    EXPECT_EQ(PhysicsWorld::Of(scene).constraintCount(), 1);
}

TEST(FixedJoints, BreakTorqueIsMeasuredAboutTheJoint) {
    Scene scene;
    PhysicsWorld::Of(scene).SetGravity({0, 0, 0});
    SceneObject* post = MakeBox(scene, "post", {0, 0, 0}, {1, 1, 1}, 1);
    FixedJoint* pin = post->AddComponent<FixedJoint>();
    pin->SetBreakTorque(5);
    BreakProbe* probe = post->AddComponent<BreakProbe>();
    // A pure pull breaks nothing, however strong.
    post->GetComponent<Rigidbody>()->AddForce({500, 0, 0});
    scene.Frame(0.02f);
    EXPECT_TRUE(probe->forces.empty());
    post->GetComponent<Rigidbody>()->AddTorque({0, 50, 0});
    scene.Frame(0.02f);
    EXPECT_EQ(probe->forces.size(), 1u);
}

TEST(FixedJoints, DestroyingEitherBodyOrTheJointLetsGoCleanly) {
    LogCapture log;  // a joint left without its own body says so
    for (const char* what : {"top", "bottom", "joint", "rigidbody"}) {
        SCOPED_TRACE(what);
        Scene s;
        Hanging h = MakeHanging(s, 1, kPhysicsInfinity);
        Simulate(s, 0.2f);
        const std::string w = what;
        if (w == "top") s.Destroy(h.top);
        if (w == "bottom") s.Destroy(h.bottom);
        if (w == "joint") s.Destroy(h.link);
        if (w == "rigidbody") s.Destroy(h.top->GetComponent<Rigidbody>());
        Simulate(s, 1.0f);
        EXPECT_EQ(PhysicsWorld::Of(s).constraintCount(), w == "top" || w == "rigidbody" ? 0 : 1);
        if (w != "bottom") {
            // Not pinned to the world when its partner went away: it falls.
            EXPECT_LT(h.bottom->transform().position().y, 0.0f);
        }
    }
}

TEST(ConfigurableJoints, ADriveHoldsATargetAngle) {
    Scene scene;
    PhysicsWorld::Of(scene).SetGravity({0, 0, 0});
    SceneObject* door = MakeBox(scene, "door", {0, 0, 0}, {0.1f, 2, 1}, 1);
    ConfigurableJoint* hinge = door->AddComponent<ConfigurableJoint>();
    hinge->SetAxis({0, 1, 0});  // joint X along world up
    hinge->SetSecondaryAxis({1, 0, 0});
    hinge->SetLinearMotion(ConfigurableJointMotion::Locked);
    hinge->SetAngularMotion(ConfigurableJointMotion::Locked);
    hinge->SetAngularXMotion(ConfigurableJointMotion::Free);
    hinge->SetSlerpDrive(200, 10);
    hinge->SetTargetRotation(Quat::AngleAxis(30, Vec3::Right()));  // 30 degrees about joint X
    Simulate(scene, 3.0f);
    // The joint's X is world up, so the door turns 30 degrees about up, and only about it.
    EXPECT_LT(Angle(door->transform().rotation(), Quat::AngleAxis(30, Vec3::Up())), 1.5f);
    EXPECT_NEAR(door->transform().position().Magnitude(), 0, 1e-3f);

    // A new target is followed without making the joint again, even after it fell asleep.
    hinge->SetTargetRotation(Quat::AngleAxis(-45, Vec3::Right()));
    Simulate(scene, 3.0f);
    EXPECT_LT(Angle(door->transform().rotation(), Quat::AngleAxis(-45, Vec3::Up())), 2.0f);
}

TEST(ConfigurableJoints, LimitsStopTheTurnAndKeepTheAnchor) {
    Scene scene;
    SceneObject* arm = MakeBox(scene, "arm", {0, 0, 1}, {0.2f, 0.2f, 2}, 1);
    ConfigurableJoint* shoulder = arm->AddComponent<ConfigurableJoint>();
    shoulder->SetAnchor({0, 0, -1});  // at the arm's near end, the world origin
    shoulder->SetLinearMotion(ConfigurableJointMotion::Locked);
    shoulder->SetAngularMotion(ConfigurableJointMotion::Locked);
    shoulder->SetAngularXMotion(ConfigurableJointMotion::Limited);
    shoulder->SetAngularXLimits(-20, 20);
    Simulate(scene, 2.0f);  // gravity swings the far end down about the X axis
    const Vec3 tip = arm->transform().TransformPoint({0, 0, 1});
    const float angle = std::atan2(-tip.y, tip.z) * kRad2Deg;
    EXPECT_NEAR(std::fabs(angle), 20.0f, 1.5f);
    EXPECT_NEAR(arm->transform().TransformPoint({0, 0, -1}).Magnitude(), 0, 0.01f);
}

// A light box on a locked joint at the world origin, yanked sideways every step: how far its
// joint point ends up from the origin, and how far it turned (degrees), with projection off
// and on.
struct Yank {
    float gap;
    float turn;
};
Yank YankedJoint(JointProjectionMode mode, float distance, bool lockTurn) {
    Scene scene;
    SceneObject* box = MakeBox(scene, "box", {0, 0, 0.5f}, {0.2f, 0.2f, 1}, 0.1f);
    auto* joint = box->AddComponent<ConfigurableJoint>();
    joint->SetAnchor({0, 0, -0.5f});
    joint->SetLinearMotion(ConfigurableJointMotion::Locked);
    joint->SetAngularMotion(lockTurn ? ConfigurableJointMotion::Locked
                                     : ConfigurableJointMotion::Free);
    joint->SetProjectionMode(mode);
    joint->SetProjectionDistance(distance);
    joint->SetProjectionAngle(5);
    auto* rb = box->GetComponent<Rigidbody>();
    float worst = 0, turn = 0;
    for (int i = 0; i < 30; ++i) {
        rb->AddForceAtPosition({4000, 0, 0}, box->transform().TransformPoint({0, 0, 0.5f}),
                               ForceMode::Force);
        Simulate(scene, 1.0f / 50);
        worst = std::max(worst, box->transform().TransformPoint({0, 0, -0.5f}).Magnitude());
        const Vec3 f = box->transform().forward();
        turn = std::max(turn, std::acos(std::clamp(f.z, -1.0f, 1.0f)) * kRad2Deg);
    }
    return {worst, turn};
}

TEST(ConfigurableJoints, ProjectionPutsAYankedBodyBackWithinItsTolerance) {
    const Yank loose = YankedJoint(JointProjectionMode::None, 0.1f, false);
    ASSERT_GT(loose.gap, 0.15f) << "the yank must stretch an unprojected joint";
    const Yank held = YankedJoint(JointProjectionMode::PositionAndRotation, 0.1f, false);
    EXPECT_LE(held.gap, 0.1f + 1e-3f);
    EXPECT_LE(YankedJoint(JointProjectionMode::PositionAndRotation, 0.02f, false).gap,
              0.02f + 1e-3f);
    const Yank turned = YankedJoint(JointProjectionMode::None, 0.1f, true);
    ASSERT_GT(turned.turn, 8.0f) << "the yank must also twist a locked joint";
    EXPECT_LE(YankedJoint(JointProjectionMode::PositionAndRotation, 0.1f, true).turn, 5.1f);
}

TEST(ConfigurableJoints, AnUnevenXRangeStopsEachWayAtItsOwnEnd) {
    // Limits and drive targets share one sign: a positive turn about the joint's X.
    struct Case {
        const char* what;
        float spin;   // rad/s about X it is set off with; 0 = driven instead
        float drive;  // target angle about X, degrees
        float expected;
    };
    const Case cases[] = {
        {"turned forwards", 3, 0, 40},
        {"turned backwards", -3, 0, -10},
        {"driven inside the range", 0, 25, 25},
        {"driven past the low end", 0, -30, -10},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Scene scene;
        PhysicsWorld::Of(scene).SetGravity({0, 0, 0});
        SceneObject* arm = MakeBox(scene, "arm", {0, -0.5f, 0}, {0.2f, 1, 0.2f}, 1);
        auto* joint = arm->AddComponent<ConfigurableJoint>();
        joint->SetAnchor({0, 0.5f, 0});
        joint->SetLinearMotion(ConfigurableJointMotion::Locked);
        joint->SetAngularMotion(ConfigurableJointMotion::Locked);
        joint->SetAngularXMotion(ConfigurableJointMotion::Limited);
        joint->SetAngularXLimits(-10, 40);
        if (k.spin == 0) {
            joint->SetSlerpDrive(50, 2);
            joint->SetTargetRotation(Quat::AngleAxis(k.drive, Vec3::Right()));
        }
        arm->GetComponent<Rigidbody>()->SetAngularVelocity({k.spin, 0, 0});
        Simulate(scene, 2.0f);
        const Vec3 up = arm->transform().rotation() * Vec3::Up();
        EXPECT_NEAR(std::atan2(up.z, up.y) * kRad2Deg, k.expected, 2.0f);
    }
}

TEST(ConfigurableJoints, AVelocityDriveTurnsTheJointAtItsTargetSpeed) {
    struct Case {
        Vec3 speed;  // rad/s about the joint's X, Y, Z
        float maxTorque;
        Vec3 turned;  // degrees after 0.2 s
    };
    const float nan = std::nanf("");
    const Case cases[] = {
        {{1, 0, 0}, 100, {11.46f, 0, 0}},   {{0, -1, 0}, 100, {0, -11.46f, 0}},
        {{0, 0, 1}, 100, {0, 0, 11.46f}},   {{1, 0, 0}, 0, {0, 0, 0}},
        {{1, 0, 0}, nan, {0, 0, 0}},        {{1, 0, 0}, -5, {0, 0, 0}},
        {{1, 0, 0}, 0.001f, {0.14f, 0, 0}},  // too weak to get the bar going in time
    };
    for (const Case& k : cases) {
        Scene scene;
        PhysicsWorld::Of(scene).SetGravity({0, 0, 0});
        SceneObject* bar = MakeBox(scene, "bar", {}, {0.1f, 0.3f, 0.1f}, 1);
        auto* joint = bar->AddComponent<ConfigurableJoint>();
        joint->SetLinearMotion(ConfigurableJointMotion::Locked);
        joint->SetAngularVelocityDrive(k.speed, k.maxTorque);
        Simulate(scene, 0.2f);
        const Vec3 e = bar->transform().eulerAngles();
        auto signedDeg = [](float d) { return d > 180 ? d - 360 : d; };
        const Vec3 turned{signedDeg(e.x), signedDeg(e.y), signedDeg(e.z)};
        EXPECT_LT(Distance(turned, k.turned), 0.3f)
            << k.speed.x << "," << k.speed.y << "," << k.speed.z << " torque " << k.maxTorque;
    }
}

TEST(Joints, AKinematicCarrierDragsABodyWhoseColliderComesAndGoes) {
    Scene scene;
    MakeFloor(scene);
    SceneObject* carrier = scene.CreateObject("carrier");
    carrier->transform().SetPosition({0, 3, 0});
    carrier->AddComponent<Rigidbody>()->SetIsKinematic(true);
    SceneObject* load = MakeBox(scene, "load", {0, 2, 0}, {0.5f, 0.5f, 0.5f}, 1);
    load->GetComponent<BoxCollider>()->SetCenter({0, 0.3f, 0});  // centre of mass off origin
    load->AddComponent<FixedJoint>()->SetConnectedBody(carrier->GetComponent<Rigidbody>());
    // Taking the collider away reshapes the body; the joint keeps its anchor through that.
    load->GetComponent<BoxCollider>()->SetEnabled(false);
    for (int i = 0; i < 50; ++i) {
        carrier->transform().Translate({0.05f, 0, 0});
        scene.Frame(0.02f);
    }
    EXPECT_NEAR(load->transform().position().x, 2.5f, 0.05f);
    EXPECT_NEAR(load->transform().position().y, 2.0f, 0.05f);
    load->GetComponent<BoxCollider>()->SetEnabled(true);
    scene.Destroy(carrier);
    Simulate(scene, 2.0f);
    EXPECT_NEAR(load->transform().position().y, 0.25f - 0.3f, 0.02f) << "lands on the floor again";
}

TEST(Joints, AJointWithoutARigidbodyLogsOnceAndHoldsNothing) {
    Scene scene;
    LogCapture log;
    SceneObject* o = scene.CreateObject("loose");
    o->AddComponent<FixedJoint>();
    Simulate(scene, 0.1f);
    EXPECT_EQ(log.Count("FixedJoint on 'loose' has no enabled Rigidbody"), 1);
    EXPECT_EQ(PhysicsWorld::Of(scene).constraintCount(), 0);
    // Given a body later, it holds it.
    o->AddComponent<Rigidbody>();
    o->AddComponent<BoxCollider>();
    Simulate(scene, 0.5f);
    EXPECT_EQ(PhysicsWorld::Of(scene).constraintCount(), 1);
    EXPECT_NEAR(o->transform().position().y, 0, 0.01f);
}

}  // namespace
