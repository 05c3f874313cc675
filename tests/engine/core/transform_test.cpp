#include <gtest/gtest.h>

#include "engine/core/scene.h"

using namespace engine;

namespace {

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
    ExpectNear(c->transform().position(), {3, 0, 0});
    ExpectNear(c->transform().forward(), {1, 0, 0});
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
    EXPECT_EQ(scene.Find("root/a/b"), b);
}

TEST(Transform, EulerRoundTrip) {
    const Vec3 angles{30, 120, 10};
    ExpectNear(Quat::Euler(angles).EulerAngles(), angles, 1e-3f);
    const Quat look = Quat::LookRotation({1, 0, 1});
    ExpectNear(look * Vec3::Forward(), Vec3{1, 0, 1}.Normalized());
}

}  // namespace
