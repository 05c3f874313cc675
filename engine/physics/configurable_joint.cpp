/*
 * Presents a Bullet six-axis spring constraint as a joint with a motion mode for each axis,
 * limits, spring drives and a velocity motor. Entries 0 to 2 of motion_ are the linear axes and 3
 * to 5 the angular ones, the order Bullet uses too. Setters store a value and then take one of
 * three routes: anchors and axes reset the frames, limits and modes reapply all settings, and
 * rotation targets refresh only the drives. After a step, ProjectAfterStep can move the joint's
 * own body back when the solver has let it drift too far.
 */
#include "engine/physics/configurable_joint.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/bullet_math.h"

namespace engine {

void ConfigurableJoint::Reflect(FieldVisitor& v) {
    Joint::Reflect(v);
    v.Field("anchor", anchor_);
    v.Field("axis", axis_);
    v.Field("secondaryAxis", secondaryAxis_);
    v.Field("autoConfigureConnectedAnchor", autoConfigure_);
    v.Field("connectedAnchor", connectedAnchor_);
    v.Field("xMotion", motion_[0]);
    v.Field("yMotion", motion_[1]);
    v.Field("zMotion", motion_[2]);
    v.Field("angularXMotion", motion_[3]);
    v.Field("angularYMotion", motion_[4]);
    v.Field("angularZMotion", motion_[5]);
    v.Field("linearLimit", linearLimit_);
    v.Field("lowAngularXLimit", lowAngularX_);
    v.Field("highAngularXLimit", highAngularX_);
    v.Field("angularYLimit", angularY_);
    v.Field("angularZLimit", angularZ_);
    v.Field("slerpDriveSpring", angularSpring_);
    v.Field("slerpDriveDamper", angularDamper_);
    v.Field("targetRotation", targetRotation_);
    v.Field("targetAngularVelocity", targetAngularVelocity_);
    v.Field("angularVelocityDriveMaxTorque", velocityDriveTorque_);
    v.Field("linearDriveSpring", linearSpring_);
    v.Field("linearDriveDamper", linearDamper_);
    v.Field("targetPosition", targetPosition_);
    v.Field("projectionMode", projectionMode_);
    v.Field("projectionDistance", projectionDistance_);
    v.Field("projectionAngle", projectionAngle_);
}

void ConfigurableJoint::SetProjectionDistance(float distance) {
    // NaN and infinity fall back to 0.1; a negative distance becomes 0, which corrects nearly
    // every error.
    projectionDistance_ = std::isfinite(distance) ? std::max(0.0f, distance) : 0.1f;
}

void ConfigurableJoint::SetProjectionAngle(float degrees) {
    // At 180 the rotation is never corrected, as the shortest angle between two rotations cannot
    // exceed that.
    projectionAngle_ = std::isfinite(degrees) ? std::clamp(degrees, 0.0f, 180.0f) : 180.0f;
}

// Body A is the connected one and body B the joint's own. Only B is moved, so a static or
// kinematic B leaves nothing to do.
void ConfigurableJoint::ProjectAfterStep(btTypedConstraint& constraint) {
    if (projectionMode_ != JointProjectionMode::PositionAndRotation) return;
    auto& c = static_cast<btGeneric6DofSpring2Constraint&>(constraint);
    btRigidBody& own = c.getRigidBodyB();
    if (own.isStaticOrKinematicObject()) return;
    const btTransform frameA = c.getRigidBodyA().getWorldTransform() * c.getFrameOffsetA();
    btTransform body = own.getWorldTransform();
    bool moved = false;

    // Rotation first, about the joint point, so the position step sees the turned body.
    const bool angularLocked = motion_[3] == ConfigurableJointMotion::Locked &&
                               motion_[4] == ConfigurableJointMotion::Locked &&
                               motion_[5] == ConfigurableJointMotion::Locked;
    // Rotation is corrected only with all three angular axes locked; a free or limited axis may
    // turn legitimately, and this error does not tell the axes apart.
    if (angularLocked) {
        const btTransform frameB = body * c.getFrameOffsetB();
        const btQuaternion error = frameA.getRotation().inverse() * frameB.getRotation();
        // In degrees, to compare with projectionAngle_.
        const float angle = error.getAngleShortestPath() * 57.29578f;
        // The small margin also keeps the division below away from zero when the tolerance is 0.
        if (angle > projectionAngle_ + 1e-3f) {
            // Turn back by the part of the error past the tolerance.
            const btQuaternion keep =
                btQuaternion::getIdentity().slerp(error, projectionAngle_ / angle);
            // With an error of 30 degrees and a tolerance of 10, keep is a third of the error, so
            // the body turns back by 20 and stays 10 off.
            const btQuaternion goal = frameA.getRotation() * keep;
            const btQuaternion fix = goal * frameB.getRotation().inverse();
            const btVector3 pivot = frameB.getOrigin();
            // Turning about the joint point leaves frame B's origin where it was, so this step
            // adds no position error of its own.
            body.setOrigin(pivot + quatRotate(fix, body.getOrigin() - pivot));
            body.setRotation((fix * body.getRotation()).normalized());
            moved = true;
        }
    }

    // Position: the error in the connected frame, counted on the axes that hold.
    const btTransform frameB = body * c.getFrameOffsetB();
    // The transpose of a rotation is its inverse, so this expresses the gap along frame A's axes,
    // the ones motion_ refers to.
    const btVector3 local =
        frameA.getBasis().transpose() * (frameB.getOrigin() - frameA.getOrigin());
    btVector3 excess(0, 0, 0);
    // A locked axis counts its whole error, a limited one only what lies past the limit, and a
    // free one nothing. With a limit of 0.5, an offset of 0.7 counts 0.2 and -0.7 counts -0.2.
    for (int i = 0; i < 3; ++i) {
        const float e = local[i];
        if (motion_[i] == ConfigurableJointMotion::Locked)
            excess[i] = e;
        else if (motion_[i] == ConfigurableJointMotion::Limited)
            excess[i] =
                e > linearLimit_ ? e - linearLimit_ : (e < -linearLimit_ ? e + linearLimit_ : 0);
    }
    const float len = excess.length();
    if (len > projectionDistance_ + 1e-6f) {
        // Leaves an error of exactly projectionDistance_: an excess of 0.3 with a tolerance of 0.1
        // moves the body back by 0.2.
        const btVector3 back = frameA.getBasis() * (excess * ((len - projectionDistance_) / len));
        body.setOrigin(body.getOrigin() - back);
        // It stops moving away from the joint, or the next step pulls it apart again.
        const btVector3 n = back.normalized();
        const btVector3 pointA = frameA.getOrigin();
        // Includes the connected body's spin, since a turning body carries the joint point along
        // with it.
        const btVector3 va = c.getRigidBodyA().getVelocityInLocalPoint(
            pointA - c.getRigidBodyA().getCenterOfMassPosition());
        const btVector3 vb = own.getLinearVelocity();
        const float away = (vb - va).dot(n);
        // Only the separating part goes; motion towards the joint and across it is kept.
        if (away > 0) own.setLinearVelocity(vb - n * away);
        moved = true;
    }
    if (!moved) return;
    own.setWorldTransform(body);
    // Bullet derives the motion state's pose from the interpolation transform, so leaving it
    // behind would show the uncorrected place.
    own.setInterpolationWorldTransform(body);
}

// The anchor and axes are built into the constraint's two frames when it is created, so changing
// one takes a frame reset rather than a settings update.
void ConfigurableJoint::SetAnchor(const Vec3& anchor) {
    anchor_ = anchor;
    ResetFrames();
}

void ConfigurableJoint::SetAxis(const Vec3& axis) {
    axis_ = axis;
    ResetFrames();
}

void ConfigurableJoint::SetSecondaryAxis(const Vec3& axis) {
    secondaryAxis_ = axis;
    ResetFrames();
}

void ConfigurableJoint::SetAutoConfigureConnectedAnchor(bool on) {
    autoConfigure_ = on;
    ResetFrames();
}

void ConfigurableJoint::SetConnectedAnchor(const Vec3& anchor) {
    connectedAnchor_ = anchor;
    ResetFrames();
}

// The index must be 0 to 5, linear X, Y, Z and then angular X, Y, Z; it is not checked.
void ConfigurableJoint::SetMotion(int index, ConfigurableJointMotion m) {
    motion_[index] = m;
    ApplySettingsNow();
}

void ConfigurableJoint::SetLinearMotion(ConfigurableJointMotion m) {
    motion_[0] = motion_[1] = motion_[2] = m;
    ApplySettingsNow();
}

void ConfigurableJoint::SetAngularMotion(ConfigurableJointMotion m) {
    motion_[3] = motion_[4] = motion_[5] = m;
    ApplySettingsNow();
}

void ConfigurableJoint::SetLinearLimit(float limit) {
    linearLimit_ = limit;
    ApplySettingsNow();
}

void ConfigurableJoint::SetAngularXLimits(float low, float high) {
    lowAngularX_ = low;
    highAngularX_ = high;
    ApplySettingsNow();
}

void ConfigurableJoint::SetAngularYLimit(float limit) {
    angularY_ = limit;
    ApplySettingsNow();
}

void ConfigurableJoint::SetAngularZLimit(float limit) {
    angularZ_ = limit;
    ApplySettingsNow();
}

void ConfigurableJoint::SetSlerpDrive(float spring, float damper) {
    angularSpring_ = spring;
    angularDamper_ = damper;
    ApplySettingsNow();
}

void ConfigurableJoint::SetTargetRotation(const Quat& target) {
    targetRotation_ = target;
    ApplyDrivesNow();
}

void ConfigurableJoint::SetAngularTargets(const Quat& targetRotation,
                                          const Vec3& targetAngularVelocity) {
    // Both targets are stored before one refresh, so the constraint never runs with a new rotation
    // and an old speed.
    targetRotation_ = targetRotation;
    targetAngularVelocity_ = targetAngularVelocity;
    ApplyDrivesNow();
}

void ConfigurableJoint::ApplyDrivesNow() {
    // Targets change every step on a driven ragdoll: only the drive rows are touched.
    auto* c = static_cast<btGeneric6DofSpring2Constraint*>(liveConstraint());
    // With no live constraint the targets simply stay stored; ApplyDrives reads them from the
    // fields when it next runs.
    if (!c) return;
    ApplyDrives(*c);
    // A new target must move bodies that had gone to sleep.
    for (btRigidBody* body : {&c->getRigidBodyA(), &c->getRigidBodyB()})
        if (!body->isStaticOrKinematicObject()) body->activate(true);
}

void ConfigurableJoint::SetAngularVelocityDrive(const Vec3& targetAngularVelocity,
                                                float maxTorque) {
    targetAngularVelocity_ = targetAngularVelocity;
    // A torque that is negative, NaN or infinite becomes 0, which ApplyDrives takes as motor off.
    velocityDriveTorque_ = maxTorque > 0 && std::isfinite(maxTorque) ? maxTorque : 0;
    ApplySettingsNow();
}

void ConfigurableJoint::SetLinearDrive(float spring, float damper) {
    linearSpring_ = spring;
    linearDamper_ = damper;
    ApplySettingsNow();
}

void ConfigurableJoint::SetTargetPosition(const Vec3& target) {
    targetPosition_ = target;
    ApplySettingsNow();
}

// Builds the joint's rotation from two axes that need be neither unit length nor at right angles.
// The first axis wins: the second only settles the turn around it.
Quat ConfigurableJoint::LocalAxes() const {
    Vec3 x = axis_.Normalized();
    // A zero axis has no direction, so X stands in.
    if (x.SqrMagnitude() < 0.5f) x = Vec3::Right();
    Vec3 y = secondaryAxis_ - x * Dot(secondaryAxis_, x);
    // The second axis is zero or parallel to the first, so a perpendicular is made from a helper
    // that cannot be nearly parallel to x: Up, or Right once x itself is close to vertical.
    if (y.SqrMagnitude() < 1e-8f) y = Cross(std::fabs(x.y) < 0.9f ? Vec3::Up() : Vec3::Right(), x);
    y = y.Normalized();
    // LookRotation's right is Cross(up, forward) = Cross(y, x * y) = x.
    return Quat::LookRotation(Cross(x, y), y);
}

// False leaves the argument untouched and means that no hand-set anchor applies.
bool ConfigurableJoint::ConnectedAnchor(Vec3& anchor) const {
    if (autoConfigure_) return false;
    anchor = connectedAnchor_;
    return true;
}

std::unique_ptr<btTypedConstraint> ConfigurableJoint::CreateConstraint(btRigidBody& a,
                                                                       btRigidBody& b,
                                                                       const btTransform& frameA,
                                                                       const btTransform& frameB) {
    // The rotation order must match the X-Y-Z decomposition ApplyDrives uses for its targets, or
    // the springs would pull towards another pose.
    return std::make_unique<btGeneric6DofSpring2Constraint>(a, b, frameA, frameB, RO_XYZ);
}

void ConfigurableJoint::ApplySettings(btTypedConstraint& constraint) {
    auto& c = static_cast<btGeneric6DofSpring2Constraint&>(constraint);
    // Lower above upper leaves an axis free.
    auto range = [](ConfigurableJointMotion m, float lo, float hi, float& outLo, float& outHi) {
        switch (m) {
            case ConfigurableJointMotion::Locked:
                outLo = outHi = 0;
                break;
            case ConfigurableJointMotion::Limited:
                // Sorting matters because reversed limits would otherwise read as a free axis. It
                // also lets a negative linear or swapped angular limit work.
                outLo = std::min(lo, hi);
                outHi = std::max(lo, hi);
                break;
            case ConfigurableJointMotion::Free:
                outLo = 1;
                outHi = -1;
                break;
        }
    };
    btVector3 lo, hi;
    for (int i = 0; i < 3; ++i) {
        float l = 0, h = 0;
        range(motion_[i], -linearLimit_, linearLimit_, l, h);
        lo[i] = l;
        hi[i] = h;
    }
    c.setLinearLowerLimit(lo);
    c.setLinearUpperLimit(hi);
    // Y past +-90 degrees would flip the Euler decomposition the constraint measures with.
    const float y = std::min(std::fabs(angularY_), 89.0f) * kDeg2Rad;
    // Kept short of 180 degrees, where the measured angle wraps round to the other sign.
    const float z = std::min(std::fabs(angularZ_), 179.0f) * kDeg2Rad;
    float l = 0, h = 0;
    // Bullet's limits run the other way round from the angle its spring and our targets use
    // (a positive turn about X reads as negative there): mirror the uneven X range.
    range(motion_[3], -highAngularX_ * kDeg2Rad, -lowAngularX_ * kDeg2Rad, l, h);
    // Limits of -20 and 70 degrees arrive here as -70 to 20, in radians.
    lo[0] = l;
    hi[0] = h;
    range(motion_[4], -y, y, l, h);
    lo[1] = l;
    hi[1] = h;
    range(motion_[5], -z, z, l, h);
    lo[2] = l;
    hi[2] = h;
    c.setAngularLowerLimit(lo);
    c.setAngularUpperLimit(hi);
    // Whether a spring or motor may run depends on the motion modes, so the drives are refreshed
    // whenever those may have changed.
    ApplyDrives(c);
}

void ConfigurableJoint::ApplyDrives(btGeneric6DofSpring2Constraint& c) const {
    // Drive targets in the constraint's own X-Y-Z angle decomposition.
    btVector3 angles(0, 0, 0);
    // Normalized first, because a quaternion of another length would not give a pure rotation
    // matrix to take the angles from.
    btGeneric6DofSpring2Constraint::matrixToEulerXYZ(
        btMatrix3x3(ToBt(targetRotation_.Normalized())), angles);
    // Either value is enough: a damper without a spring only resists motion, and a spring without
    // a damper pulls undamped.
    const bool angular = angularSpring_ > 0 || angularDamper_ > 0;
    const bool linear = linearSpring_ > 0 || linearDamper_ > 0;
    for (int i = 0; i < 6; ++i) {
        // A locked axis is already held at zero by its limits, and a spring there would fight
        // them.
        const bool on = (i < 3 ? linear : angular) && motion_[i] != ConfigurableJointMotion::Locked;
        c.enableSpring(i, on);
        if (!on) continue;
        c.setStiffness(i, i < 3 ? linearSpring_ : angularSpring_);
        c.setDamping(i, i < 3 ? linearDamper_ : angularDamper_);
        const float target[3] = {targetPosition_.x, targetPosition_.y, targetPosition_.z};
        // Linear axes rest at a position, angular ones at an angle in radians; axis 4 takes
        // angles[1], the turn about Y.
        c.setEquilibriumPoint(i, i < 3 ? target[i] : angles[i - 3]);
    }
    // The motors, like the limits, count angles the other way round from the spring: a
    // positive turn of ours is a negative speed to them.
    const float speeds[3] = {targetAngularVelocity_.x, targetAngularVelocity_.y,
                             targetAngularVelocity_.z};
    for (int i = 0; i < 3; ++i) {
        // The motor is switched separately from the springs, so an angular axis can have both at
        // once.
        const bool on =
            velocityDriveTorque_ > 0 && motion_[3 + i] != ConfigurableJointMotion::Locked;
        c.enableMotor(3 + i, on);
        if (!on) continue;
        c.setMaxMotorForce(3 + i, velocityDriveTorque_);
        // A target of 2 about X is handed over as -2.
        c.setTargetVelocity(3 + i, -speeds[i]);
    }
}

}  // namespace engine
