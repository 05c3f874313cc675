/*
 * Creates physics components from their type names and then drops a crate made that way onto a
 * floor, to show that such components also work in a scene.
 */
#include <gtest/gtest.h>

#include "engine/core/component_registry.h"
#include "engine/physics/register_physics.h"
#include "physics_fixture.h"

using namespace engine;
using namespace physics_test;

namespace {

// What a template loader does: components by type name, fields set after creation.
TEST(Registry, EveryPhysicsComponentCanBeMadeByName) {
    // Registration has to come before the first Create, which looks the types up by name.
    RegisterPhysicsComponents();
    for (const char* name :
         {"Rigidbody", "BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider",
          "CharacterController", "FixedJoint", "ConfigurableJoint"}) {
        SCOPED_TRACE(name);
        std::unique_ptr<Component> c = ComponentRegistry::Create(name);
        // Stops the test before a null component is used below.
        ASSERT_NE(c, nullptr);
        EXPECT_STREQ(c->TypeName(), name);
    }
    Scene scene;
    MakeFloor(scene);
    SceneObject* crate = scene.CreateObject("crate");
    crate->transform().SetPosition({0, 2, 0});
    crate->AddComponent(ComponentRegistry::Create("BoxCollider"));
    crate->AddComponent(ComponentRegistry::Create("Rigidbody"));
    Simulate(scene, 2.0f);
    // The collider keeps its default size of 1, so a crate resting on the floor at y = 0 has its
    // centre at 0.5.
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f);
}

}  // namespace
