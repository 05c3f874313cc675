/*
 * Checks that collider shapes have the size, scale and direction their settings ask for, mostly by
 * firing a ray from x = -10 and comparing the distance. Further tests cover a shape that is scaled
 * after it was built, a mesh collider that gets its points late, and a stack that must stand still
 * under simulation.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/log.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_queries.h"
#include "physics_fixture.h"

using namespace engine;
using namespace physics_test;

namespace {

// The three low bits of i choose the sign of x, y and z, which gives the 8 corners. For example, i
// = 5 is binary 101, so x and z are positive and y is negative.
std::vector<Vec3> CubePoints(float half) {
    std::vector<Vec3> points;
    for (int i = 0; i < 8; ++i)
        points.push_back({i & 1 ? half : -half, i & 2 ? half : -half, i & 4 ? half : -half});
    return points;
}

// A ray along +X from x = -10 meets each shape (placed at the origin) where its size, its
// object's scale and its direction say (to a few millimetres on curved surfaces).
TEST(Shapes, SizeScaleAndDirectionSetWhereARayMeetsThem) {
    struct Case {
        const char* name;
        std::function<void(SceneObject&)> build;
        Vec3 scale;
        float distance;
        float tolerance;
    };
    // Each distance is 10 less how far the shape reaches towards -X. The scaled box is 2 * 2 = 4
    // wide and reaches 2, giving 8. For the offset box the scale also moves the centre, to -2, and
    // half its width of 2 brings the face to -3, giving 7. The sphere's radius becomes 0.5 * 3 =
    // 1.5, giving 8.5.
    const Case cases[] = {
        {"box",
         [](SceneObject& o) {
             o.AddComponent<BoxCollider>()->SetSize({2, 1, 1});
         },
         {1, 1, 1},
         9.0f,
         1e-3f},
        {"scaled box",
         [](SceneObject& o) {
             o.AddComponent<BoxCollider>()->SetSize({2, 1, 1});
         },
         {2, 1, 1},
         8.0f,
         1e-3f},
        {"offset box",
         [](SceneObject& o) {
             auto* b = o.AddComponent<BoxCollider>();
             b->SetCenter({-1, 0, 0});
         },
         {2, 2, 2},
         7.0f,
         1e-3f},
        {"sphere",
         [](SceneObject& o) { o.AddComponent<SphereCollider>()->SetRadius(0.5f); },
         {1, 3, 1},
         8.5f,
         5e-3f},  // the largest axis scales the radius
        {"capsule along x",
         [](SceneObject& o) {
             auto* c = o.AddComponent<CapsuleCollider>();
             // The height includes the round ends: 4 along x reaches 2 from the centre, so the ray
             // meets it at 8.
             c->SetHeight(4);
             c->SetDirection(0);
         },
         {1, 1, 1},
         8.0f,
         5e-3f},
        {"capsule along y",
         [](SceneObject& o) { o.AddComponent<CapsuleCollider>()->SetHeight(4); },
         {1, 1, 1},
         9.5f,
         5e-3f},
        {"hull",
         [](SceneObject& o) { o.AddComponent<MeshCollider>()->SetPoints(CubePoints(1)); },
         {1, 1, 1},
         9.0f,
         0.015f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        SceneObject* o = scene.CreateObject(c.name);
        // The scale is set before the collider is added, so these cases cover building at a given
        // scale; changing it afterwards has its own test below.
        o->transform().SetLocalScale(c.scale);
        c.build(*o);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(scene, {-10, 0, 0}, {1, 0, 0}, hit, 20));
        EXPECT_NEAR(hit.distance, c.distance, c.tolerance);
    }
}

TEST(Shapes, ScalingAnObjectLaterRebuildsItsShape) {
    Scene scene;
    SceneObject* o = MakeBox(scene, "grow", {0, 0, 0}, {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(scene, {-10, 0, 0}, {1, 0, 0}, hit, 20));
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    o->transform().SetLocalScale({4, 4, 4});
    // The frame lets the collider pick up the new scale. The box is then 4 wide, so its face moves
    // from -0.5 to -2 and the distance from 9.5 to 8.
    scene.Frame(0.02f);
    ASSERT_TRUE(Physics::Raycast(scene, {-10, 0, 0}, {1, 0, 0}, hit, 20));
    EXPECT_NEAR(hit.distance, 8.0f, 1e-3f);
    EXPECT_NEAR(o->GetComponent<BoxCollider>()->bounds().size().x, 4.0f, 1e-3f);
}

// A mesh collider with no points is allowed: it is left out of queries and reported in the log.
TEST(Shapes, AHullWithoutPointsLogsOnceAndTakesNoPart) {
    Scene scene;
    LogCapture log;
    SceneObject* o = scene.CreateObject("empty");
    o->AddComponent<MeshCollider>();
    EXPECT_FALSE(Physics::Raycast(scene, {-10, 0, 0}, {1, 0, 0}));
    scene.Frame(0.02f);
    // Both the query and the frame have run by now, yet the message must appear only once.
    EXPECT_EQ(log.Count("MeshCollider on 'empty' has no shape"), 1);
    // Giving it points later brings it into queries at once, without another frame.
    o->GetComponent<MeshCollider>()->SetPoints(CubePoints(0.5f));
    EXPECT_TRUE(Physics::Raycast(scene, {-10, 0, 0}, {1, 0, 0}));
}

TEST(Shapes, AStackOfBoxesAndAHullStayPut) {
    Scene scene;
    MakeFloor(scene);
    std::vector<SceneObject*> stack;
    // Crates 0.5 high with centres at 0.25, 0.75 and so on up to 2.75 start out just touching, so
    // movement seen later comes from the solver and not from a fall.
    for (int i = 0; i < 6; ++i)
        stack.push_back(MakeBox(scene, "crate", {0, 0.25f + 0.5f * i, 0}, {0.5f, 0.5f, 0.5f}, 1));
    SceneObject* rock = scene.CreateObject("rock");
    // The hull reaches 0.5 below its centre, so it falls half a unit and comes to rest at y = 0.5.
    rock->transform().SetPosition({3, 1, 0});
    rock->AddComponent<MeshCollider>()->SetPoints(CubePoints(0.5f));
    rock->AddComponent<Rigidbody>();
    // Five seconds is 250 frames, long enough for a slow lean to show and for the top crate to
    // fall asleep.
    Simulate(scene, 5.0f);
    for (int i = 0; i < 6; ++i) {
        const Vec3 p = stack[static_cast<size_t>(i)]->transform().position();
        EXPECT_NEAR(p.y, 0.25f + 0.5f * i, 0.02f) << i;
        EXPECT_NEAR(p.x, 0, 0.03f) << i;  // Bullet's stacks lean a little, never fall
        EXPECT_NEAR(p.z, 0, 0.03f) << i;
    }
    EXPECT_NEAR(rock->transform().position().y, 0.5f, 0.03f);
    EXPECT_TRUE(stack.back()->GetComponent<Rigidbody>()->IsSleeping());
}

}  // namespace
