#pragma once
// Sits on every ragdoll bone: names its puppet and muscle (so any collider can be traced back
// to them), reports the bone's contacts and joint breaks to the puppet, and keeps what a
// clone of a built puppet needs to take its bones over again.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/physics/joint_break_listener.h"

namespace engine {

class Puppet;

class PuppetBoneLink : public Component, public JointBreakListener {
    ENGINE_COMPONENT(PuppetBoneLink)
public:
    Handle<Puppet> puppet;
    int muscleIndex = -1;
    Quat restLocalRotation;

    void Reflect(FieldVisitor& v) override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnJointBreak(float force) override;
};

}  // namespace engine
