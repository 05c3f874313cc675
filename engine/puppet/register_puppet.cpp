/*
 * Makes the puppet component types known to the component registry; one call registers the three
 * of them and keeps no state here.
 */
#include "engine/puppet/register_puppet.h"

#include "engine/core/component_registry.h"
#include "engine/puppet/behaviour_puppet.h"
#include "engine/puppet/puppet.h"
#include "engine/puppet/puppet_bone_link.h"

namespace engine {

void RegisterPuppetComponents() {
    ComponentRegistry::Register<Puppet>();
    ComponentRegistry::Register<BehaviourPuppet>();
    ComponentRegistry::Register<PuppetBoneLink>();
}

}  // namespace engine
