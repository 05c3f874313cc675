/*
 * Hands Animator and RigPart to the ComponentRegistry, one Register call per type, when
 * RegisterAnimComponents is called.
 */
#include "engine/anim/animator_components.h"

#include "engine/anim/animator.h"
#include "engine/anim/humanoid_rig_part.h"
#include "engine/core/component_registry.h"

namespace engine {

void RegisterAnimComponents() {
    ComponentRegistry::Register<Animator>();
    ComponentRegistry::Register<RigPart>();
}

}  // namespace engine
