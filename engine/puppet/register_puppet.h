#pragma once

namespace engine {

// Registers Puppet, BehaviourPuppet and PuppetBoneLink with the component registry.
void RegisterPuppetComponents();

}  // namespace engine
