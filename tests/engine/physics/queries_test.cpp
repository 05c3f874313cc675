/*
 * Checks rays, sweeps and overlap queries against scenes whose distances can be worked out by
 * hand. The RayScene tests share one row of boxes along +X, which the fixture builds anew for each
 * test, so a test may disable, move to another layer or destroy objects freely. The last two tests
 * build their own scenes, one for a body with a child collider and one for sphere and capsule
 * queries. Most of these checks run without stepping the scene; a frame is run where a layer
 * change or a destroyed object has to take effect.
 */
#include <gtest/gtest.h>

#include "engine/physics/physics_queries.h"
#include "physics_fixture.h"

using namespace engine;
using namespace physics_test;

namespace {

// These are layer numbers, not masks, so queries need 1 << kNear, which is 256. Passing kNear
// itself would be the mask 8, which selects layer 3.
constexpr int kNear = 8, kFar = 9, kZone = 10;

// Along +X from the origin: a box on layer 8 at x = 5, one on layer 9 at x = 10, and a
// trigger on layer 10 at x = 2.
class RayScene : public ::testing::Test {
protected:
    void SetUp() override {
        // The farthest box is made first, so results given in creation order would fail the
        // nearest-first checks.
        MakeBox(scene, "far", {10, 0, 0}, {1, 1, 1}, 0, kFar);
        MakeBox(scene, "near", {5, 0, 0}, {1, 1, 1}, 0, kNear);
        SceneObject* zone = MakeBox(scene, "zone", {2, 0, 0}, {1, 1, 1}, 0, kZone);
        zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
    }
    Scene scene;
};

TEST_F(RayScene, LayerMaskAndTriggerChoiceDecideTheClosestHit) {
    struct Case {
        int mask;
        QueryTriggerInteraction triggers;
        const char* expect;  // nullptr: no hit
        // Each box is 1 wide, so its near face lies 0.5 before its centre: 5 - 0.5 = 4.5 for
        // "near", 9.5 for "far" and 1.5 for "zone".
        float distance;
    };
    // The mask and the trigger choice must both let a collider through. Layers 9 and 10 with
    // Ignore skip the zone and reach "far" at 9.5, while layer 10 alone with Ignore leaves nothing
    // to hit. No object is on layer 3, so that mask misses even with triggers allowed.
    const Case cases[] = {
        {kAllLayers, QueryTriggerInteraction::Ignore, "near", 4.5f},
        {kAllLayers, QueryTriggerInteraction::Collide, "zone", 1.5f},
        {kAllLayers, QueryTriggerInteraction::UseGlobal, "zone", 1.5f},  // settings: hit
        {1 << kFar, QueryTriggerInteraction::Collide, "far", 9.5f},
        {(1 << kFar) | (1 << kZone), QueryTriggerInteraction::Ignore, "far", 9.5f},
        {1 << kZone, QueryTriggerInteraction::Ignore, nullptr, 0},
        {1 << 3, QueryTriggerInteraction::Collide, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "mask " << c.mask << " triggers " << static_cast<int>(c.triggers));
        RaycastHit hit;
        const bool got = Physics::Raycast(scene, {0, 0, 0}, {1, 0, 0}, hit, kPhysicsInfinity,
                                          c.mask, c.triggers);
        ASSERT_EQ(got, c.expect != nullptr);
        // After an expected miss there is no hit to inspect.
        if (!got) continue;
        EXPECT_EQ(hit.object()->name(), c.expect);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        // The ray starts at the origin and runs along +X, so the x of the hit point equals the
        // distance, and the normal points back at the ray.
        EXPECT_NEAR(hit.point.x, c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
        // The boxes were made with mass 0 and so have no Rigidbody to report.
        EXPECT_FALSE(hit.rigidbody);
    }
    // With the setting off, a ray that names no trigger choice passes through the zone at 1.5 and
    // finds "near" behind it.
    PhysicsWorld::Of(scene).settings().queriesHitTriggers = false;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(scene, {0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.object()->name(), "near");
}

TEST_F(RayScene, MaxDistanceShortDirectionsAndRaysFromInside) {
    // The near face is at 4.5, so a limit of 4.4 stops short of it and 4.6 reaches it.
    EXPECT_FALSE(Physics::Raycast(scene, {0, 0, 0}, {1, 0, 0}, 4.4f, 1 << kNear));
    EXPECT_TRUE(Physics::Raycast(scene, {0, 0, 0}, {1, 0, 0}, 4.6f, 1 << kNear));
    // A zero direction counts as a miss.
    EXPECT_FALSE(Physics::Raycast(scene, {0, 0, 0}, {0, 0, 0}));
    // Direction length does not matter.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(scene, {0, 0, 0}, {0.001f, 0, 0}, hit, 100, 1 << kNear));
    // The distance is in world units, not in multiples of the direction's length, which would give
    // 4500 here.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    // Starting inside a box does not hit that box.
    ASSERT_TRUE(Physics::Raycast(scene, {5, 0, 0}, {1, 0, 0}, hit, 100, kAllLayers,
                                 QueryTriggerInteraction::Ignore));
    // The ray starts at x = 5, the centre of "near", and goes on to the next box.
    EXPECT_EQ(hit.object()->name(), "far");
}

TEST_F(RayScene, AllHitsComeNearestFirst) {
    std::vector<RaycastHit> hits = Physics::RaycastAll(scene, {0, 0, 0}, {1, 0, 0}, 100, kAllLayers,
                                                       QueryTriggerInteraction::Collide);
    // The size is asserted first because the lines below index the list.
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].object()->name(), "zone");
    EXPECT_EQ(hits[1].object()->name(), "near");
    EXPECT_EQ(hits[2].object()->name(), "far");
    EXPECT_NEAR(hits[0].distance, 1.5f, 1e-3f);
    EXPECT_NEAR(hits[1].distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hits[2].distance, 9.5f, 1e-3f);
    // From the other side the order turns round.
    std::vector<RaycastHit> back;
    // This overload fills the caller's vector and returns the number of hits. Seen from x = 20,
    // the box at 10 comes before the one at 5, and Ignore leaves out the zone.
    EXPECT_EQ(Physics::RaycastAll(scene, {20, 0, 0}, {-1, 0, 0}, back, 100, kAllLayers,
                                  QueryTriggerInteraction::Ignore),
              2);
    EXPECT_EQ(back[0].object()->name(), "far");
    EXPECT_EQ(back[1].object()->name(), "near");
}

TEST_F(RayScene, DisabledCollidersAndLayerChangesAreSeen) {
    SceneObject* zone = scene.Find("zone");
    SceneObject* near = scene.Find("near");
    // Disabling a collider shows in the very next query, with no frame in between. The same holds
    // for enabling it again and for deactivating a whole object below.
    near->GetComponent<BoxCollider>()->SetEnabled(false);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(scene, {0, 0, 0}, {1, 0, 0}, hit, 100, kAllLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.object()->name(), "far");
    near->GetComponent<BoxCollider>()->SetEnabled(true);
    zone->SetActive(false);
    ASSERT_TRUE(Physics::Raycast(scene, {0, 0, 0}, {1, 0, 0}, hit, 100, kAllLayers,
                                 QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.object()->name(), "near");
    // A new layer counts from the next step.
    near->SetLayer(kFar);
    // The step applies the new layer. Both boxes are then on layer 9, and "near" wins because it
    // is closer.
    scene.Frame(0.02f);
    ASSERT_TRUE(Physics::Raycast(scene, {0, 0, 0}, {1, 0, 0}, hit, 100, 1 << kFar));
    EXPECT_EQ(hit.object()->name(), "near");
}

TEST_F(RayScene, AHitKeptPastItsColliderReadsNull) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(scene, {0, 0, 0}, {1, 0, 0}, hit, 100, 1 << kNear));
    scene.Destroy(scene.Find("near"));
    // Once the frame has run, the kept hit reads null instead of pointing at a dead collider, and
    // the box is gone from queries too.
    scene.Frame(0.02f);
    EXPECT_FALSE(hit.collider);
    EXPECT_EQ(hit.object(), nullptr);
    EXPECT_FALSE(Physics::Raycast(scene, {0, 0, 0}, {1, 0, 0}, 100, 1 << kNear));
}

// The arm has a collider but no Rigidbody of its own, so it joins the body of its parent. A hit on
// it reports the arm as the object and the parent's Rigidbody as the body, while the mask is
// tested against the arm's own layer.
TEST(CompoundQueries, EachChildAnswersForItsOwnLayer) {
    Scene scene;
    SceneObject* body = scene.CreateObject("body");
    body->SetLayer(kNear);
    body->AddComponent<Rigidbody>()->SetUseGravity(false);
    body->AddComponent<BoxCollider>();
    SceneObject* arm = scene.CreateObject("arm", &body->transform());
    arm->SetLayer(kFar);
    // Three units up, the sphere spans y from 2.5 to 3.5, clear of the body's box, so each ray can
    // meet only one of them.
    arm->transform().SetLocalPosition({0, 3, 0});
    arm->AddComponent<SphereCollider>()->SetRadius(0.5f);

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(scene, {-5, 3, 0}, {1, 0, 0}, hit, 100, 1 << kFar));
    EXPECT_EQ(hit.object()->name(), "arm");
    EXPECT_EQ(hit.rigidbody.Get(), body->GetComponent<Rigidbody>());
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    // The arm is on layer 9 only: a mask of 8 passes it and finds the body's box.
    EXPECT_FALSE(Physics::Raycast(scene, {-5, 3, 0}, {1, 0, 0}, hit, 100, 1 << kNear));
    ASSERT_TRUE(Physics::Raycast(scene, {-5, 0, 0}, {1, 0, 0}, hit, 100, 1 << kNear));
    EXPECT_EQ(hit.object()->name(), "body");
    EXPECT_EQ(body->GetComponent<Rigidbody>()->attachedColliders().size(), 2u);
}

TEST(ShapeQueries, SweepsAndOverlapsMeetWhatTheyShould) {
    Scene scene;
    MakeBox(scene, "wall", {10, 0, 0}, {1, 4, 4}, 0, kFar);
    SceneObject* ball = MakeSphere(scene, "ball", {0, 0, 3}, 1, 0, kNear);
    SceneObject* zone = MakeBox(scene, "zone", {0, 0, -3}, {1, 1, 1}, 0, kZone);
    zone->GetComponent<BoxCollider>()->SetIsTrigger(true);

    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast(scene, {0, 0, 0}, 0.5f, {1, 0, 0}, hit, 50));
    EXPECT_EQ(hit.object()->name(), "wall");
    EXPECT_NEAR(hit.distance, 9.0f, 2e-2f);  // 9.5 to the face, less the radius
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-2f);
    // The two points are the centres of the capsule's round ends, so it spans y from -1.5 to 1.5.
    // That fits within the wall's -2 to 2, and the flat face is met at the same distance as by the
    // sphere.
    ASSERT_TRUE(Physics::CapsuleCast(scene, {0, -1, 0}, {0, 1, 0}, 0.5f, {1, 0, 0}, hit, 50));
    EXPECT_NEAR(hit.distance, 9.0f, 2e-2f);
    EXPECT_FALSE(Physics::SphereCast(scene, {0, 0, 0}, 0.5f, {1, 0, 0}, hit, 50, 1 << kNear));

    // Sorting the names keeps the checks free of the order in which overlaps are returned.
    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (Collider* c : cs)
            out.push_back(c->sceneObject().name());
        std::sort(out.begin(), out.end());
        return out;
    };
    // A radius of 2.6 reaches both the ball at 2 and the zone at 2.5; the 1.5 used further down
    // reaches neither.
    EXPECT_EQ(names(Physics::OverlapSphere(scene, {0, 0, 0}, 2.6f)),
              (std::vector<std::string>{"ball", "zone"}));
    EXPECT_EQ(names(Physics::OverlapSphere(scene, {0, 0, 0}, 2.6f, kAllLayers,
                                           QueryTriggerInteraction::Ignore)),
              (std::vector<std::string>{"ball"}));
    EXPECT_TRUE(Physics::OverlapSphere(scene, {0, 0, 0}, 1.5f).empty());
    // The ends at z = -1 and 1 plus the radius reach 2.2 each way, enough for the ball but not for
    // the zone.
    EXPECT_EQ(names(Physics::OverlapCapsule(scene, {0, 0, -1}, {0, 0, 1}, 1.2f)),
              (std::vector<std::string>{"ball"}));
    // The wall's face is 0.5 away from x = 9, between the two radii tried.
    EXPECT_TRUE(Physics::CheckSphere(scene, {9, 0, 0}, 0.6f));
    EXPECT_FALSE(Physics::CheckSphere(scene, {9, 0, 0}, 0.4f));
    EXPECT_FALSE(Physics::CheckSphere(scene, {9, 0, 0}, 0.6f, 1 << kNear));
    ball->SetActive(false);
    EXPECT_TRUE(Physics::OverlapSphere(scene, {0, 0, 3}, 1.0f).empty());
}

}  // namespace
