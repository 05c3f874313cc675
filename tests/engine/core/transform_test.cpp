/*
 * Builds small transform hierarchies and compares world poses, name lookups and rotation
 * conversions with values worked out by hand. Each test makes its own scene, so nothing carries
 * over between them. Poses are set through local or world setters on one object and mostly read
 * back through a child, so a result depends on the whole chain above it. The last test runs a list
 * of edits in which each expectation builds on the edits before it, so the order of its entries
 * matters.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/scene.h"

using namespace engine;

namespace {

// Compares each axis on its own, so a failure names the component that is off.
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Transform, WorldPoseFollowsParentRotationAndScale) {
    Scene scene;
    SceneObject* p = scene.CreateObject("p");
    SceneObject* c = scene.CreateObject("c", &p->transform());
    p->transform().SetPosition({1, 0, 0});
    p->transform().SetRotation(Quat::Euler(0, 90, 0));  // yaw: +Z turns to +X
    p->transform().SetLocalScale({2, 2, 2});
    c->transform().SetLocalPosition({0, 0, 1});
    // The local point (0, 0, 1) is doubled to (0, 0, 2), turned by the yaw to (2, 0, 0), then
    // moved by the parent to (3, 0, 0).
    ExpectNear(c->transform().position(), {3, 0, 0});
    ExpectNear(c->transform().forward(), {1, 0, 0});
    // The same steps undone in reverse: (3, 0, 0) becomes (2, 0, 0), then (0, 0, 2), then (0, 0,
    // 1).
    ExpectNear(p->transform().InverseTransformPoint({3, 0, 0}), {0, 0, 1});
}

TEST(Transform, SetParentKeepsOrDropsWorldPose) {
    Scene scene;
    SceneObject* p = scene.CreateObject("p");
    p->transform().SetPosition({5, 0, 0});
    SceneObject* keep = scene.CreateObject("keep");
    SceneObject* drop = scene.CreateObject("drop");
    keep->transform().SetPosition({1, 1, 1});
    drop->transform().SetPosition({1, 1, 1});
    keep->transform().SetParent(&p->transform(), true);
    drop->transform().SetParent(&p->transform(), false);
    ExpectNear(keep->transform().position(), {1, 1, 1});
    // drop keeps (1, 1, 1) as its local position, and the parent's 5 on x is added. keep has to
    // end up with the local position (-4, 1, 1) instead.
    ExpectNear(drop->transform().position(), {6, 1, 1});
    EXPECT_FALSE(p->transform().SetParent(&keep->transform())) << "no cycles";
}

TEST(Transform, FindByNameAndPath) {
    Scene scene;
    SceneObject* root = scene.CreateObject("root");
    SceneObject* a = scene.CreateObject("a", &root->transform());
    SceneObject* b = scene.CreateObject("b", &a->transform());
    EXPECT_EQ(root->transform().Find("a"), &a->transform());
    EXPECT_EQ(root->transform().Find("a/b"), &b->transform());
    EXPECT_EQ(root->transform().Find("b"), nullptr) << "a bare name looks at direct children";
    EXPECT_EQ(root->transform().Find("a/x"), nullptr);
    // A scene path begins with the root's own name, while a transform's path begins below it.
    EXPECT_EQ(scene.Find("root/a/b"), b);
}

TEST(Transform, EulerRoundTrip) {
    const Vec3 angles{30, 120, 10};
    // The pitch of 30 stays far from 90, where different angles can describe the same rotation and
    // the round trip would not be unique.
    ExpectNear(Quat::Euler(angles).EulerAngles(), angles, 1e-3f);
    const Quat look = Quat::LookRotation({1, 0, 1});
    ExpectNear(look * Vec3::Forward(), Vec3{1, 0, 1}.Normalized());
}

}  // namespace

// World rotations are kept between reads; every change up the chain must show in the leaf.
TEST(Transform, LeafRotationFollowsEveryChangeAboveIt) {
    Scene scene;
    SceneObject* root = scene.CreateObject("root");
    SceneObject* mid = scene.CreateObject("mid", &root->transform());
    SceneObject* leaf = scene.CreateObject("leaf", &mid->transform());
    SceneObject* other = scene.CreateObject("other");
    // other faces -Z, so moving mid under it has a visible effect on the leaf.
    other->transform().SetRotation(Quat::Euler(0, 180, 0));
    struct Case {
        const char* what;
        std::function<void()> edit;
        Vec3 forward;
    };
    const Case cases[] = {
        {"root yaws", [&] { root->transform().SetRotation(Quat::Euler(0, 90, 0)); }, {1, 0, 0}},
        {"mid pitches down",
         [&] {
             // Pitching by 90 turns +Z to -Y. The root's yaw turns about the vertical axis, so it
             // leaves that direction alone.
             mid->transform().SetLocalEulerAngles({90, 0, 0});
         },
         {0, -1, 0}},
        {"mid straightens",
         [&] { mid->transform().SetLocalRotation(Quat::Identity()); },
         {1, 0, 0}},
        {"root turns back",
         [&] {
             // This cancels the earlier yaw of 90, and the leaf faces +Z again.
             root->transform().Rotate({0, -90, 0});
         },
         {0, 0, 1}},
        {"mid moves under other",
         [&] { mid->transform().SetParent(&other->transform(), false); },
         {0, 0, -1}},
        {"other yaws", [&] { other->transform().SetRotation(Quat::Euler(0, -90, 0)); }, {-1, 0, 0}},
        {"mid made a root", [&] { mid->transform().SetParent(nullptr, false); }, {0, 0, 1}},
        {"mid under root again",
         [&] { mid->transform().SetParent(&root->transform(), true); },
         {0, 0, 1}},
        {"root yaws again",
         [&] { root->transform().SetRotation(Quat::Euler(0, 90, 0)); },
         {1, 0, 0}},
        // Until the end of the frame a destroyed object can still be read; it has left root.
        {"mid destroyed now", [&] { scene.DestroyImmediate(mid); }, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        (void)leaf->transform().forward();  // read before the change
        c.edit();
        ExpectNear(leaf->transform().forward(), c.forward);
    }
}
