#pragma once
// A joint with six axes, each locked, limited or free, and spring-damper drives: an angular
// drive towards `targetRotation` and a linear drive towards `targetPosition`. The joint frame
// sits at `anchor` with its X along `axis` and its Y along `secondaryAxis` (made orthogonal);
// angles and positions are those of this body's joint frame relative to the connected one's,
// zero in the pose the joint was made in.
#include "engine/physics/joint.h"

class btGeneric6DofSpring2Constraint;

namespace engine {

class ConfigurableJoint : public Joint {
    ENGINE_COMPONENT(ConfigurableJoint)
public:
    void Reflect(FieldVisitor& v) override;

    const Vec3& anchor() const { return anchor_; }
    void SetAnchor(const Vec3& anchor);
    const Vec3& axis() const { return axis_; }
    void SetAxis(const Vec3& axis);
    const Vec3& secondaryAxis() const { return secondaryAxis_; }
    void SetSecondaryAxis(const Vec3& axis);
    // With auto-configure on, the connected anchor is wherever the anchor is when the joint
    // is made; otherwise `connectedAnchor` (connected body's local space, or world).
    bool autoConfigureConnectedAnchor() const { return autoConfigure_; }
    void SetAutoConfigureConnectedAnchor(bool on);
    const Vec3& connectedAnchor() const { return connectedAnchor_; }
    void SetConnectedAnchor(const Vec3& anchor);

    ConfigurableJointMotion xMotion() const { return motion_[0]; }
    ConfigurableJointMotion yMotion() const { return motion_[1]; }
    ConfigurableJointMotion zMotion() const { return motion_[2]; }
    ConfigurableJointMotion angularXMotion() const { return motion_[3]; }
    ConfigurableJointMotion angularYMotion() const { return motion_[4]; }
    ConfigurableJointMotion angularZMotion() const { return motion_[5]; }
    void SetXMotion(ConfigurableJointMotion m) { SetMotion(0, m); }
    void SetYMotion(ConfigurableJointMotion m) { SetMotion(1, m); }
    void SetZMotion(ConfigurableJointMotion m) { SetMotion(2, m); }
    void SetAngularXMotion(ConfigurableJointMotion m) { SetMotion(3, m); }
    void SetAngularYMotion(ConfigurableJointMotion m) { SetMotion(4, m); }
    void SetAngularZMotion(ConfigurableJointMotion m) { SetMotion(5, m); }
    void SetLinearMotion(ConfigurableJointMotion m);
    void SetAngularMotion(ConfigurableJointMotion m);

    // Limited linear axes move within +-linearLimit.
    float linearLimit() const { return linearLimit_; }
    void SetLinearLimit(float limit);
    // Degrees. X turns between low and high; Y within +-angularYLimit (at most 89), Z within
    // +-angularZLimit.
    float lowAngularXLimit() const { return lowAngularX_; }
    float highAngularXLimit() const { return highAngularX_; }
    void SetAngularXLimits(float low, float high);
    float angularYLimit() const { return angularY_; }
    void SetAngularYLimit(float limit);
    float angularZLimit() const { return angularZ_; }
    void SetAngularZLimit(float limit);

    // Angular drive: torque = spring * angle error - damper * angular speed, per joint axis.
    float slerpDriveSpring() const { return angularSpring_; }
    float slerpDriveDamper() const { return angularDamper_; }
    void SetSlerpDrive(float spring, float damper);
    const Quat& targetRotation() const { return targetRotation_; }
    void SetTargetRotation(const Quat& target);
    // Angular velocity drive: holds the joint's turning speed (rad/s about its X, Y and Z, the
    // rates of the angles above) at `targetAngularVelocity`, pushing with at most `maxTorque`
    // N*m per axis; 0 turns it off. Unlike the damper, which brakes every turn, it lets a
    // joint move at the speed asked of it and only resists the rest.
    const Vec3& targetAngularVelocity() const { return targetAngularVelocity_; }
    float angularVelocityDriveMaxTorque() const { return velocityDriveTorque_; }
    void SetAngularVelocityDrive(const Vec3& targetAngularVelocity, float maxTorque);
    // Both angular targets at once (a ragdoll muscle moves them every step).
    void SetAngularTargets(const Quat& targetRotation, const Vec3& targetAngularVelocity);
    // Linear drive on every non-locked linear axis.
    float linearDriveSpring() const { return linearSpring_; }
    float linearDriveDamper() const { return linearDamper_; }
    void SetLinearDrive(float spring, float damper);
    const Vec3& targetPosition() const { return targetPosition_; }
    void SetTargetPosition(const Vec3& target);

    // Projection: when, after a step, this body has drifted from the joint further than
    // projectionDistance along its locked linear axes (or past the limit of a limited one),
    // or turned more than projectionAngle degrees with its angular axes locked, it is moved
    // back until the error is the tolerance and stops drifting away. Keeps a strained chain
    // of bodies from stretching apart. Off by default.
    JointProjectionMode projectionMode() const { return projectionMode_; }
    void SetProjectionMode(JointProjectionMode mode) { projectionMode_ = mode; }
    float projectionDistance() const { return projectionDistance_; }
    void SetProjectionDistance(float distance);
    float projectionAngle() const { return projectionAngle_; }
    void SetProjectionAngle(float degrees);

protected:
    Vec3 LocalAnchor() const override { return anchor_; }
    Quat LocalAxes() const override;
    bool ConnectedAnchor(Vec3& anchor) const override;
    std::unique_ptr<btTypedConstraint> CreateConstraint(btRigidBody& a, btRigidBody& b,
                                                        const btTransform& frameA,
                                                        const btTransform& frameB) override;
    void ApplySettings(btTypedConstraint& constraint) override;
    void ProjectAfterStep(btTypedConstraint& constraint) override;

private:
    void SetMotion(int index, ConfigurableJointMotion m);
    void ApplyDrives(btGeneric6DofSpring2Constraint& c) const;
    void ApplyDrivesNow();

    Vec3 anchor_;
    Vec3 axis_ = Vec3::Right();
    Vec3 secondaryAxis_ = Vec3::Up();
    bool autoConfigure_ = true;
    Vec3 connectedAnchor_;
    ConfigurableJointMotion motion_[6] = {
        ConfigurableJointMotion::Free, ConfigurableJointMotion::Free,
        ConfigurableJointMotion::Free, ConfigurableJointMotion::Free,
        ConfigurableJointMotion::Free, ConfigurableJointMotion::Free};
    float linearLimit_ = 0;
    float lowAngularX_ = 0, highAngularX_ = 0;
    float angularY_ = 0, angularZ_ = 0;
    float angularSpring_ = 0, angularDamper_ = 0;
    Quat targetRotation_;
    Vec3 targetAngularVelocity_;
    float velocityDriveTorque_ = 0;
    float linearSpring_ = 0, linearDamper_ = 0;
    Vec3 targetPosition_;
    JointProjectionMode projectionMode_ = JointProjectionMode::None;
    float projectionDistance_ = 0.1f;
    float projectionAngle_ = 180;
};

}  // namespace engine
