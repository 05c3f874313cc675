#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/random.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/fixed_joint.h"
#include "physics_fixture.h"

using namespace engine;
using namespace physics_test;

namespace {

class Noisy : public Component {
    ENGINE_COMPONENT(Noisy)
public:
    Random* random = nullptr;
    // Input that depends on contacts: each new touch kicks the body sideways.
    void OnCollisionEnter(const Collision&) override {
        if (auto* rb = GetComponent<Rigidbody>())
            rb->AddForce({random->Range(-2.0f, 2.0f), 1, random->Range(-2.0f, 2.0f)},
                         ForceMode::Impulse);
    }
};

uint64_t RunPileIn(Scene& scene, uint64_t seed) {
    Random random(seed);
    MakeFloor(scene);
    std::vector<SceneObject*> bodies;
    for (int i = 0; i < 40; ++i) {
        const Vec3 p{random.Range(-3.0f, 3.0f), 0.5f + i * 0.6f, random.Range(-3.0f, 3.0f)};
        SceneObject* o = i % 2 ? MakeBox(scene, "b", p, {0.5f, 0.5f, 0.5f}, 1)
                               : MakeSphere(scene, "s", p, 0.3f, 1);
        o->transform().SetEulerAngles({random.Range(0.0f, 90.0f), random.Range(0.0f, 90.0f), 0});
        o->AddComponent<Noisy>()->random = &random;
        if (i % 4 == 3) {
            o->AddComponent<FixedJoint>()->SetConnectedBody(
                bodies.back()->GetComponent<Rigidbody>());
        }
        bodies.push_back(o);
    }
    Simulate(scene, 3.0f);
    uint64_t hash = 1469598103934665603ull;
    for (SceneObject* o : bodies) {
        const Vec3 p = o->transform().position();
        const Quat r = o->transform().rotation();
        const float values[7] = {p.x, p.y, p.z, r.x, r.y, r.z, r.w};
        unsigned char bytes[sizeof(values)];
        std::memcpy(bytes, values, sizeof(values));
        for (unsigned char b : bytes)
            hash = (hash ^ b) * 1099511628211ull;
    }
    return hash;
}

uint64_t RunPile(uint64_t seed) {
    Scene scene;
    return RunPileIn(scene, seed);
}

TEST(Determinism, SameSeedAndInputsGiveTheSameFinalTransforms) {
    const uint64_t first = RunPile(7);
    // Objects and slots from the first run are freed and reused in between.
    EXPECT_EQ(RunPile(7), first);
    EXPECT_NE(RunPile(8), first);
}

// A world that held another pile, emptied and started afresh, steps the next pile exactly as a
// new scene does; while anything is in it, it is left alone.
TEST(Determinism, AWorldStartedAfreshStepsLikeANewOne) {
    const uint64_t inANewScene = RunPile(7);
    Scene scene;
    RunPileIn(scene, 3);
    PhysicsWorld& world = PhysicsWorld::Of(scene);
    EXPECT_FALSE(world.StartAfresh()) << "bodies are still in it";
    for (SceneObject* root : scene.RootObjects())
        scene.DestroyImmediate(root);
    ASSERT_EQ(world.bodyCount(), 0);
    EXPECT_TRUE(world.StartAfresh());
    scene.RestartFixedSteps();
    scene.Frame(0);  // the restart applies from the next frame on
    EXPECT_EQ(RunPileIn(scene, 7), inANewScene);
}

}  // namespace
