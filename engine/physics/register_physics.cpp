/*
 * Hands the physics component types to ComponentRegistry, which has to happen before a template
 * creates one of them by name.
 */
#include "engine/physics/register_physics.h"

#include "engine/core/component_registry.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace engine {

void RegisterPhysicsComponents() {
    // Registration goes by concrete type, so a new physics component needs its own line here to be
    // creatable by name.
    ComponentRegistry::Register<Rigidbody>();
    ComponentRegistry::Register<BoxCollider>();
    ComponentRegistry::Register<SphereCollider>();
    ComponentRegistry::Register<CapsuleCollider>();
    ComponentRegistry::Register<MeshCollider>();
    ComponentRegistry::Register<CharacterController>();
    ComponentRegistry::Register<FixedJoint>();
    ComponentRegistry::Register<ConfigurableJoint>();
}

}  // namespace engine
