// Rays and sweeps that skip triggers walk the broadphase's own tree of solid objects. Whatever
// comes and goes (triggers riding kinematic bodies like nails in flight, falling and thrown
// bodies, colliders turned into triggers and back, layer changes, destruction), they must
// answer exactly as the same query through all of Bullet's objects with the trigger layer
// masked out, and in the same order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/physics/physics_queries.h"
#include "physics_fixture.h"

using namespace engine;
using namespace physics_test;

namespace {

constexpr int kSolid = 8, kOther = 9, kTriggerZone = 10;  // triggers always sit on kTriggerZone
constexpr int kSolidMask = kAllLayers & ~(1 << kTriggerZone);

class SolidQueries : public ::testing::Test {
protected:
    void SetUp() override {
        MakeFloor(scene, kSolid);
        for (int i = 0; i < 12; ++i)  // walls
            MakeBox(scene, "wall" + std::to_string(i), RandomPoint(0.5f), {1, 2, 0.3f}, 0,
                    i % 2 ? kSolid : kOther);
        for (int i = 0; i < 10; ++i)  // bodies that fall and settle
            MakeSphere(scene, "ball" + std::to_string(i), RandomPoint(3), 0.4f, 1, kOther);
        for (int i = 0; i < 30; ++i)
            MakeNail();
    }

    Vec3 RandomPoint(float y) { return {rng.Range(-8.f, 8.f), y, rng.Range(-8.f, 8.f)}; }

    // As a nail in flight: a kinematic body carrying a trigger capsule.
    void MakeNail() {
        SceneObject* o = scene.CreateObject("nail" + std::to_string(nails.size()));
        o->SetLayer(kTriggerZone);
        o->transform().SetPosition(RandomPoint(rng.Range(0.2f, 2.f)));
        auto* rb = o->AddComponent<Rigidbody>();
        rb->SetIsKinematic(true);
        rb->SetUseGravity(false);
        auto* c = o->AddComponent<CapsuleCollider>();
        c->SetRadius(0.05f);
        c->SetHeight(0.8f);
        c->SetIsTrigger(true);
        nails.push_back(o);
    }

    // One random change of the kinds a level makes.
    void Change() {
        const int kind = rng.Range(0, 6);
        if (nails.empty() || kind == 0) {
            MakeNail();
        } else if (kind == 1) {  // a nail is destroyed
            const size_t i = size_t(rng.Range(0, int(nails.size())));
            scene.Destroy(nails[i]);
            nails.erase(nails.begin() + long(i));
        } else if (kind == 2) {  // a nail stops: solid, on a solid layer; body gone or falling
            SceneObject* o = nails[size_t(rng.Range(0, int(nails.size())))];
            if (auto* rb = o->GetComponent<Rigidbody>()) {
                if (rng.Range(0, 2)) {
                    scene.Destroy(rb);
                } else {
                    rb->SetIsKinematic(false);
                    rb->SetUseGravity(true);
                }
            }
            o->SetLayer(kSolid);
            o->GetComponent<CapsuleCollider>()->SetIsTrigger(false);
        } else if (kind == 3) {  // a stuck nail turns back into a trigger
            SceneObject* o = nails[size_t(rng.Range(0, int(nails.size())))];
            o->SetLayer(kTriggerZone);
            o->GetComponent<CapsuleCollider>()->SetIsTrigger(true);
        } else if (kind == 4) {  // a wall changes layer
            scene.Find("wall" + std::to_string(rng.Range(0, 12)))
                ->SetLayer(rng.Range(0, 2) ? kSolid : kOther);
        } else {  // a ball is thrown (teleported far, then falls)
            SceneObject* ball = scene.Find("ball" + std::to_string(rng.Range(0, 10)));
            ball->transform().SetPosition(RandomPoint(rng.Range(1.f, 6.f)));
        }
    }

    // Every nail flies on; some far enough to leave their broadphase box in one step.
    void Fly() {
        for (SceneObject* o : nails) {
            const float step = rng.Range(0.f, 1.f) < 0.2f ? 3.f : 0.05f;
            Vec3 p = o->transform().position() + Vec3{step, 0, step * 0.5f};
            if (p.x > 9) p.x -= 18;
            if (p.z > 9) p.z -= 18;
            o->transform().SetPosition(p);
        }
    }

    void ExpectSameAnswers() {
        for (int i = 0; i < 40; ++i) {
            const Vec3 from = RandomPoint(rng.Range(0.1f, 3.f));
            const Vec3 dir =
                Vec3{rng.Range(-1.f, 1.f), rng.Range(-0.3f, 0.1f), rng.Range(-1.f, 1.f)};
            const float length = rng.Range(0.5f, 20.f);
            SCOPED_TRACE(testing::Message() << "ray " << i);
            RaycastHit solid, all;
            const bool a = Physics::Raycast(scene, from, dir, solid, length, kAllLayers,
                                            QueryTriggerInteraction::Ignore);
            const bool b = Physics::Raycast(scene, from, dir, all, length, kSolidMask,
                                            QueryTriggerInteraction::Collide);
            ASSERT_EQ(a, b);
            if (a) {
                EXPECT_EQ(solid.collider.Get(), all.collider.Get());
                EXPECT_FLOAT_EQ(solid.distance, all.distance);
            }
            EXPECT_EQ(Names(Physics::RaycastAll(scene, from, dir, length, kAllLayers,
                                                QueryTriggerInteraction::Ignore)),
                      Names(Physics::RaycastAll(scene, from, dir, length, kSolidMask,
                                                QueryTriggerInteraction::Collide)));
            const bool c = Physics::SphereCast(scene, from, 0.2f, dir, solid, length, kAllLayers,
                                               QueryTriggerInteraction::Ignore);
            const bool d = Physics::SphereCast(scene, from, 0.2f, dir, all, length, kSolidMask,
                                               QueryTriggerInteraction::Collide);
            ASSERT_EQ(c, d);
            if (c) {
                // Ties too (a sphere starting in two objects meets both at 0) go the same way.
                EXPECT_EQ(solid.collider.Get(), all.collider.Get());
                EXPECT_FLOAT_EQ(solid.distance, all.distance);
            }
            if (::testing::Test::HasFailure()) return;
        }
    }

    static std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
        std::vector<std::string> out;
        for (const RaycastHit& h : hits)
            out.push_back(h.object() ? h.object()->name() : "?");
        return out;
    }

    Scene scene;
    Random rng{11};
    std::vector<SceneObject*> nails;
};

TEST_F(SolidQueries, AnswerAsAllObjectsWithTriggersMaskedOut) {
    for (int frame = 0; frame < 80; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        for (int k = 0; k < 3; ++k)
            Change();
        Fly();
        scene.Frame(0.02f);
        ExpectSameAnswers();
        if (HasFailure()) return;
    }
}

TEST_F(SolidQueries, SeeObjectsMovedBetweenStepsWhenQueriesSync) {
    PhysicsWorld::Of(scene).settings().autoSyncTransforms = true;
    scene.Frame(0.02f);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        // Walls and nails moved with no step in between: each query syncs them first.
        scene.Find("wall" + std::to_string(round % 12))->transform().SetPosition(RandomPoint(1));
        Change();
        Fly();
        ExpectSameAnswers();
        if (HasFailure()) return;
    }
}

TEST_F(SolidQueries, TiesGoAsInBulletsOwnWalk) {
    // Twin boxes in one place: rays and spheres meet both at the same distance, and which one
    // answers depends on the order the objects are met in.
    // Half the second twins are kinematic bodies nudged every step: Bullet keeps those in its
    // tree of moving objects, and the still ones in its tree of resting objects.
    std::vector<Vec3> twins;
    std::vector<SceneObject*> nudged;
    for (int i = 0; i < 30; ++i) {
        const Vec3 at = RandomPoint(rng.Range(0.5f, 2.f));
        MakeBox(scene, "twinA" + std::to_string(i), at, {0.5f, 0.5f, 0.5f}, 0, kSolid);
        SceneObject* b =
            MakeBox(scene, "twinB" + std::to_string(i), at, {0.5f, 0.5f, 0.5f}, 0, kOther);
        if (i % 2) {
            b->AddComponent<Rigidbody>()->SetIsKinematic(true);
            nudged.push_back(b);
        }
        twins.push_back(at);
    }
    for (int frame = 0; frame < 10; ++frame) {
        Fly();
        for (SceneObject* b : nudged)
            b->transform().SetPosition(b->transform().position() +
                                       Vec3{0, frame % 2 ? 1e-4f : -1e-4f, 0});
        scene.Frame(0.02f);
        for (const Vec3& at : twins) {
            RaycastHit solid, all;
            const Vec3 from = at + Vec3{-3, 0.1f, 0};
            ASSERT_TRUE(Physics::Raycast(scene, from, {1, 0, 0}, solid, 10, kAllLayers,
                                         QueryTriggerInteraction::Ignore));
            ASSERT_TRUE(Physics::Raycast(scene, from, {1, 0, 0}, all, 10, kSolidMask,
                                         QueryTriggerInteraction::Collide));
            EXPECT_EQ(solid.object()->name(), all.object()->name());
            ASSERT_TRUE(Physics::SphereCast(scene, from, 0.1f, {1, 0, 0}, solid, 10, kAllLayers,
                                            QueryTriggerInteraction::Ignore));
            ASSERT_TRUE(Physics::SphereCast(scene, from, 0.1f, {1, 0, 0}, all, 10, kSolidMask,
                                            QueryTriggerInteraction::Collide));
            EXPECT_EQ(solid.object()->name(), all.object()->name());
        }
        if (HasFailure()) return;
    }
}

}  // namespace
