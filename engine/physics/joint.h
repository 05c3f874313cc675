#pragma once
// Base of the joints. A joint ties the rigidbody on its own object to `connectedBody`, or to
// a fixed point in the world when that is null. A breakable joint (finite breakForce or
// breakTorque) that is pulled harder than that is removed after the step and every
// JointBreakListener on its object hears OnJointBreak. When either body goes away the joint
// goes slack; if the connected body was destroyed it stays slack until given a new one.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/physics_types.h"

class btRigidBody;
class btTransform;
class btTypedConstraint;
struct btJointFeedback;

namespace engine {

class PhysicsWorldImpl;
class Rigidbody;

class Joint : public Component {
public:
    ~Joint() override;
    void Reflect(FieldVisitor& v) override;

    Rigidbody* connectedBody() const;
    void SetConnectedBody(Rigidbody* body);
    float breakForce() const { return breakForce_; }
    void SetBreakForce(float force);
    float breakTorque() const { return breakTorque_; }
    void SetBreakTorque(float torque);
    // Whether the two joined bodies still collide with each other.
    bool enableCollision() const { return enableCollision_; }
    void SetEnableCollision(bool enable);

    // Force and torque (about the anchor) the joint applied to its own body in the last
    // step; measured only for breakable joints, zero otherwise.
    const Vec3& currentForce() const { return lastForce_; }
    const Vec3& currentTorque() const { return lastTorque_; }
    bool isBroken() const { return broken_; }
    // Whether a Bullet constraint currently holds the two bodies.
    bool isActive() const { return constraint_ != nullptr; }

    void OnEnable() final;
    void OnDisable() final;

protected:
    Joint();
    // Where the joint sits in this object's local space, and its axes.
    virtual Vec3 LocalAnchor() const { return {}; }
    virtual Quat LocalAxes() const { return {}; }
    // The anchor in the connected body's local space (or the world), or false to take the
    // place the joint is in when it is first made.
    virtual bool ConnectedAnchor(Vec3& anchor) const { return false; }
    // frameA lies in `a`'s body frame (the connected body or the world), frameB in `b`'s.
    virtual std::unique_ptr<btTypedConstraint> CreateConstraint(btRigidBody& a, btRigidBody& b,
                                                                const btTransform& frameA,
                                                                const btTransform& frameB) = 0;
    // Pushes limits and drives into the live constraint.
    virtual void ApplySettings(btTypedConstraint& constraint) {}
    // After the step, before the poses go out: a chance to put a drifted joint back.
    virtual void ProjectAfterStep(btTypedConstraint& constraint) {}
    btTypedConstraint* liveConstraint() const { return constraint_.get(); }
    // Settings that need a new constraint: made again before the next step.
    void MarkRebuild();
    // Anchor or axes changed: the joint frames are taken afresh from the current poses.
    void ResetFrames();
    void ApplySettingsNow();

private:
    friend class PhysicsWorldImpl;

    Handle<Rigidbody> connectedBody_;
    float breakForce_ = kPhysicsInfinity;
    float breakTorque_ = kPhysicsInfinity;
    bool enableCollision_ = false;

    // Runtime state, owned by the world while enabled.
    PhysicsWorldImpl* world_ = nullptr;
    std::unique_ptr<btTypedConstraint> constraint_;
    std::unique_ptr<btJointFeedback> feedback_;
    Rigidbody* own_ = nullptr;  // bodies the live constraint joins
    Rigidbody* other_ = nullptr;
    // The joint frame in each side's object space (the world for a world anchor), fixed
    // when the joint is first made so a rebuilt body keeps its rest pose.
    Vec3 ownFramePos_, otherFramePos_;
    Quat ownFrameRot_, otherFrameRot_;
    Vec3 anchorInBody_;  // the joint point in its own body's Bullet frame
    Vec3 lastForce_, lastTorque_;
    bool framesReady_ = false;
    bool broken_ = false;
    bool buildDirty_ = true;
    bool warned_ = false;
};

}  // namespace engine
