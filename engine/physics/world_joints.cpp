// Joints between bodies: their frames, Bullet constraints, and breaking after the step.
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/delivery.h"
#include "engine/physics/joint.h"
#include "engine/physics/joint_break_listener.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/transform_pose.h"
#include "engine/physics/world_impl.h"

namespace engine {

// Stores the joint's anchor and axes as one frame per body, in each body's object space. Only
// rotation and position are divided out, so offsets stay in world units whatever the scale: an
// unrotated body at (2,0,0) with its anchor at world (2,1,0) stores (0,1,0). Without a connected
// body the second frame is in world space.
void PhysicsWorldImpl::ComputeJointFrames(Joint& j, Rigidbody& own, Rigidbody* other) {
    const WorldPose anchor = OffsetPose(own.transform(), j.LocalAnchor());
    const Quat axes = (anchor.rotation * j.LocalAxes()).Normalized();
    const WorldPose ownPose = ReadWorldPose(own.transform());
    const Quat ownInv = ownPose.rotation.Inverse();
    j.ownFramePos_ = ownInv * (anchor.position - ownPose.position);
    j.ownFrameRot_ = ownInv * axes;
    Vec3 otherAnchor = anchor.position;
    Vec3 given;
    if (j.ConnectedAnchor(given))
        otherAnchor = other ? other->transform().TransformPoint(given) : given;
    if (other) {
        const WorldPose p = ReadWorldPose(other->transform());
        const Quat inv = p.rotation.Inverse();
        j.otherFramePos_ = inv * (otherAnchor - p.position);
        j.otherFrameRot_ = inv * axes;
    } else {
        j.otherFramePos_ = otherAnchor;
        j.otherFrameRot_ = axes;
    }
    // BuildJoint skips this method once the flag is set, so a rebuild keeps the captured relation
    // instead of taking the bodies' current, perhaps drifted, poses as the new rest.
    j.framesReady_ = true;
}

// Returns true only when a constraint is in the world. The old constraint goes first, so a failed
// rebuild leaves the joint holding nothing, with buildDirty_ not cleared.
bool PhysicsWorldImpl::BuildJoint(Joint& j) {
    DestroyConstraint(j);
    Rigidbody* own = FindBodyOn(j.sceneObject());
    if (!own) {
        if (!j.warned_) {
            j.warned_ = true;
            Log(std::string(j.TypeName()) + " on '" + j.sceneObject().name() +
                "' has no enabled Rigidbody on its object; it holds nothing");
        }
        return false;
    }
    Rigidbody* other = nullptr;
    // A null id means no body was chosen and the joint holds to the world; an id that no longer
    // resolves is a different case and fails.
    if (!j.connectedBody_.Id().IsNull()) {
        other = j.connectedBody_.Get();
        // Connected to a body that is gone or disabled: slack, not pinned to the world.
        if (!other || other->world_ != this) return false;
        if (other == own) {
            if (!j.warned_) {
                j.warned_ = true;
                Log(std::string(j.TypeName()) + " on '" + j.sceneObject().name() +
                    "' is connected to its own body; it holds nothing");
            }
            return false;
        }
    }
    // Both bodies must exist before the frames are converted, since comLocalInverse and rigid are
    // read from them below.
    if (own->buildDirty_ || !own->body_) BuildRigidbody(*own);
    if (other && (other->buildDirty_ || !other->body_)) BuildRigidbody(*other);
    if (!j.framesReady_) ComputeJointFrames(j, *own, other);

    // Bullet wants frames relative to the centre of mass, not the object origin. With the centre
    // at (0,1,0) and the anchor at (0,3,0), the frame lands at (0,2,0).
    const btTransform frameB = own->body_->comLocalInverse * ToBt(j.ownFramePos_, j.ownFrameRot_);
    const btTransform otherFrame = ToBt(j.otherFramePos_, j.otherFrameRot_);
    const btTransform frameA = other ? other->body_->comLocalInverse * otherFrame : otherFrame;
    // The joint's own body is always B, which CheckJointBreaks relies on. Bullet's shared fixed
    // body stands in for the world as A.
    btRigidBody& a = other ? *other->body_->rigid : btTypedConstraint::getFixedBody();
    j.constraint_ = j.CreateConstraint(a, *own->body_->rigid, frameA, frameB);
    if (!j.constraint_) return false;
    j.anchorInBody_ = FromBt(frameB.getOrigin());
    j.ApplySettings(*j.constraint_);
    // Forces are recorded only for joints that can break; the constraint keeps a raw pointer, so
    // feedback_ must outlive it.
    if (std::isfinite(j.breakForce_) || std::isfinite(j.breakTorque_)) {
        j.feedback_ = std::make_unique<btJointFeedback>();
        j.constraint_->setJointFeedback(j.feedback_.get());
        j.constraint_->enableFeedback(true);
    }
    world_->addConstraint(j.constraint_.get(), !j.enableCollision_);
    j.own_ = own;
    j.other_ = other;
    own->joints_.push_back(&j);
    if (other) other->joints_.push_back(&j);
    own->body_->rigid->activate(true);
    if (other) other->body_->rigid->activate(true);
    j.buildDirty_ = false;
    return true;
}

// Does nothing without a constraint. The constraint leaves the world before it is freed, and is
// freed before the feedback it points to.
void PhysicsWorldImpl::DestroyConstraint(Joint& j) {
    if (!j.constraint_) return;
    world_->removeConstraint(j.constraint_.get());
    if (j.own_) std::erase(j.own_->joints_, &j);
    if (j.other_) std::erase(j.other_->joints_, &j);
    j.own_ = nullptr;
    j.other_ = nullptr;
    j.constraint_.reset();
    j.feedback_.reset();
}

void PhysicsWorldImpl::ApplyJointSettings(Joint& j) {
    if (!j.constraint_) return;
    j.ApplySettings(*j.constraint_);
    // A new target or limit must move bodies that had gone to sleep.
    for (btRigidBody* body : {&j.constraint_->getRigidBodyA(), &j.constraint_->getRigidBodyB()}) {
        if (!body->isStaticOrKinematicObject()) body->activate(true);
    }
}

void PhysicsWorldImpl::ProjectJoints() {
    for (Joint* j : joints_)
        if (j->constraint_) j->ProjectAfterStep(*j->constraint_);
}

// Breaks constraints right after the step but only records them; listeners run later, from
// DispatchJointBreaks, once contact events are out.
void PhysicsWorldImpl::CheckJointBreaks() {
    broken_.clear();
    for (Joint* j : joints_) {
        if (!j->constraint_ || !j->feedback_) continue;
        const btJointFeedback& fb = *j->feedback_;
        const btRigidBody& body = j->constraint_->getRigidBodyB();
        const btVector3 force = fb.m_appliedForceBodyB;
        // Bullet reports torque about the centre of mass; the linear rows' lever arm is not
        // twisting the joint, so take it about the anchor.
        const btVector3 anchor = body.getWorldTransform() * ToBt(j->anchorInBody_);
        // A force (0,10,0) at an anchor (1,0,0) from the centre reports torque (0,0,10);
        // subtracting the cross product leaves zero twist.
        const btVector3 torque =
            fb.m_appliedTorqueBodyB - (anchor - body.getCenterOfMassPosition()).cross(force);
        j->lastForce_ = FromBt(force);
        j->lastTorque_ = FromBt(torque);
        const float f = force.length();
        if (f > j->breakForce_ || torque.length() > j->breakTorque_) {
            j->broken_ = true;
            // This frees the feedback that fb refers to, so fb must not be read afterwards; f was
            // taken by value.
            DestroyConstraint(*j);
            broken_.push_back({Handle<Joint>(j), f});
        }
    }
}

void PhysicsWorldImpl::DispatchJointBreaks() {
    for (const BrokenJoint& bj : broken_) {
        Joint* j = bj.joint.Get();
        if (!j) continue;
        DeliverToObject(j->sceneObject(), [&](Component& c) {
            if (auto* listener = dynamic_cast<JointBreakListener*>(&c))
                listener->OnJointBreak(bj.force);
        });
        // The handle is resolved again because a listener may have destroyed the joint itself.
        if (Joint* still = bj.joint.Get()) still->scene().Destroy(still);
    }
    broken_.clear();
}

}  // namespace engine
