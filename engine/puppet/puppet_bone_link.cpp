/*
 * Relays a bone's physics events to its puppet, dropping them when the handle is empty.
 */
#include "engine/puppet/puppet_bone_link.h"

#include "engine/puppet/puppet.h"

namespace engine {

void PuppetBoneLink::Reflect(FieldVisitor& v) {
    v.Field("puppet", puppet);
    v.Field("muscleIndex", muscleIndex);
    // Build takes a clone's rest pose from here, not from the target.
    v.Field("restLocalRotation", restLocalRotation);
}

void PuppetBoneLink::OnCollisionEnter(const Collision& collision) {
    if (Puppet* p = puppet.Get()) p->ReportCollision(muscleIndex, collision);
}

void PuppetBoneLink::OnJointBreak(float force) {
    // Marks the muscle disconnected, so it is no longer pinned or driven.
    if (Puppet* p = puppet.Get()) p->ReportJointBreak(muscleIndex, force);
}

}  // namespace engine
