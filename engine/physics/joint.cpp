/*
 * Holds a joint's settings and its registration with the physics world. Most setters store the
 * value and mark the constraint for rebuilding; a new connected body also discards the joint
 * frames. Calls that need world_ are skipped while it is null, so a disabled joint can still be
 * changed.
 */
#include "engine/physics/joint.h"

#include <btBulletDynamicsCommon.h>

#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/world_impl.h"

namespace engine {

Joint::Joint() = default;
Joint::~Joint() {
    if (world_) world_->RemoveJoint(*this);
}

void Joint::Reflect(FieldVisitor& v) {
    v.Field("connectedBody", connectedBody_);
    v.Field("breakForce", breakForce_);
    v.Field("breakTorque", breakTorque_);
    v.Field("enableCollision", enableCollision_);
}

Rigidbody* Joint::connectedBody() const {
    return connectedBody_.Get();
}

void Joint::SetConnectedBody(Rigidbody* body) {
    connectedBody_ = body;
    // The other side's frame is in the old body's space, so it can't be reused.
    ResetFrames();
}

void Joint::SetBreakForce(float force) {
    breakForce_ = force;
    MarkRebuild();
}

void Joint::SetBreakTorque(float torque) {
    breakTorque_ = torque;
    MarkRebuild();
}

void Joint::SetEnableCollision(bool enable) {
    if (enable == enableCollision_) return;
    enableCollision_ = enable;
    MarkRebuild();
}

void Joint::MarkRebuild() {
    // Set even without a world, so the change isn't lost.
    buildDirty_ = true;
    if (world_) world_->MarkJointsPending();
}

void Joint::ResetFrames() {
    framesReady_ = false;
    MarkRebuild();
}

void Joint::ApplySettingsNow() {
    if (world_) world_->ApplyJointSettings(*this);
}

void Joint::OnEnable() {
    PhysicsWorld::Of(scene()).impl().AddJoint(*this);
}

void Joint::OnDisable() {
    if (world_) world_->RemoveJoint(*this);
}

}  // namespace engine
