#include "engine/puppet/puppet.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/puppet/behaviour_puppet.h"

namespace engine {
namespace {

// Rotation vector (axis times radians) of q, taking the short way round.
Vec3 RotationVector(Quat q) {
    if (q.w < 0) q = {-q.x, -q.y, -q.z, -q.w};
    const Vec3 v{q.x, q.y, q.z};
    const float s = v.Magnitude();
    if (s < 1e-7f) return v * 2.0f;
    const float angle = 2.0f * std::atan2(s, q.w);
    return v * (angle / s);
}

Vec3 ClampLength(const Vec3& v, float max) {
    const float len = v.Magnitude();
    return len > max && len > 0 ? v * (max / len) : v;
}

// The joint's angles of a rotation (radians about X, Y, Z for R = Rx * Ry * Rz), as the
// joint's drives measure them.
Vec3 JointAngles(const Quat& q) {
    const float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
    const float m01 = 2 * (q.x * q.y - q.z * q.w);
    const float m02 = 2 * (q.x * q.z + q.y * q.w);
    const float m12 = 2 * (q.y * q.z - q.x * q.w);
    const float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    return {std::atan2(-m12, m22), std::asin(std::clamp(m02, -1.0f, 1.0f)), std::atan2(-m01, m00)};
}

// b - a per angle, the short way round.
Vec3 AngleDifference(const Vec3& a, const Vec3& b) {
    auto wrap = [](float d) {
        constexpr float kPi = 3.14159265f;
        while (d > kPi)
            d -= 2 * kPi;
        while (d < -kPi)
            d += 2 * kPi;
        return d;
    };
    return {wrap(a.x - b.x), wrap(a.y - b.y), wrap(a.z - b.z)};
}

// The muscle's damper pushes at most as hard as it would against this error (rad/s).
constexpr float kDamperSpeed = 1.0f;

}  // namespace

void Puppet::Reflect(FieldVisitor& v) {
    v.Field("target", target);
    v.Field("layer", layer);
    v.Field("pinWeight", pinWeight);
    v.Field("muscleWeight", muscleWeight);
    v.Field("muscleSpring", muscleSpring);
    v.Field("muscleDamper", muscleDamper);
    v.Field("masterWeight", masterWeight);
    v.Field("pinStrength", pinStrength);
    v.Field("pinDamping", pinDamping);
    v.Field("maxPinVelocityChange", maxPinVelocityChange);
    v.Field("totalMass", totalMass);
    v.Field("settleSpeed", settleSpeed);
    v.Field("settleAngularSpeed", settleAngularSpeed);
    v.Field("settleTime", settleTime);
    v.Field("limpAngularDrag", limpAngularDrag);
    v.Field("mode", mode);
    v.Field("state", state);
}

void Puppet::Start() {
    Build();
}

void Puppet::OnDestroy() {
    // Without its puppet the ragdoll is meaningless; when the whole object goes, so do they.
    if (sceneObject().isDestroying()) return;
    for (PuppetMuscle& m : muscles_)
        if (m.parent < 0 || !m.connected)
            if (SceneObject* obj = m.object.Get()) scene().Destroy(obj);
}

bool Puppet::ValidIndex(int index, const char* what) const {
    if (index >= 0 && index < muscleCount()) return true;
    Log("Puppet '" + sceneObject().name() + "': " + what + " muscle index " +
        std::to_string(index) + " out of range, ignored");
    return false;
}

void Puppet::SetPinWeight(float weight) {
    pinWeight = Clamp01(weight);
}

void Puppet::SetPinWeight(int muscleIndex, float weight) {
    if (ValidIndex(muscleIndex, "SetPinWeight"))
        muscles_[static_cast<size_t>(muscleIndex)].pinWeight = Clamp01(weight);
}

void Puppet::SetMuscleWeights(float weight) {
    for (PuppetMuscle& m : muscles_)
        m.muscleWeight = std::max(0.0f, weight);
}

void Puppet::SetMuscleWeight(int muscleIndex, float weight) {
    if (ValidIndex(muscleIndex, "SetMuscleWeight"))
        muscles_[static_cast<size_t>(muscleIndex)].muscleWeight = std::max(0.0f, weight);
}

void Puppet::SetMode(PuppetMode newMode) {
    mode = newMode;
    ApplyBodyModes();
}

void Puppet::SetState(PuppetState newState) {
    state = newState;
    ApplyBodyModes();
}

void Puppet::ApplyBodyModes() {
    if (!built_) return;
    for (PuppetMuscle& m : muscles_) {
        Rigidbody* body = m.body.Get();
        if (!body) continue;
        const bool kinematic =
            m.connected && (state == PuppetState::Frozen ||
                            (mode == PuppetMode::Kinematic && state == PuppetState::Alive));
        if (body->isKinematic() != kinematic) body->SetIsKinematic(kinematic);
        m.hasLastTarget = false;
    }
}

void Puppet::FixedUpdate() {
    if (!built_ || !enabled()) return;
    const float dt = scene().time().fixedDeltaTime;
    if (dt <= 0) return;
    if (state == PuppetState::Frozen) return;
    const bool kinematic = mode == PuppetMode::Kinematic && state == PuppetState::Alive;
    if (kinematic) {
        for (PuppetMuscle& m : muscles_)
            if (m.connected && m.body) FollowKinematic(m);
        return;
    }
    // Pins first: the muscles then only make up what the pins leave.
    for (PuppetMuscle& m : muscles_)
        if (m.connected && m.body) PinMuscle(m, dt);
    for (PuppetMuscle& m : muscles_)
        if (m.connected && m.body) DriveMuscle(m, dt);
    SettleWhenLimp(dt);
}

bool Puppet::IsLimp() const {
    return state != PuppetState::Alive || pinWeight * masterWeight * balanceWeight_ <= 0;
}

void Puppet::SettleWhenLimp(float dt) {
    // A limp ragdoll on the ground keeps trembling a little at its joint limits, more than
    // the world's sleep thresholds allow: once every bone has been slow for a while, the
    // whole body is put to sleep together (anything that touches it wakes it again). Held
    // bones never sleep on their own, however still the pose they hold.
    const bool limp = IsLimp();
    bool slow = limp;
    bool anyAwake = false;
    for (PuppetMuscle& m : muscles_) {
        Rigidbody* body = m.body.Get();
        if (!body || body->isKinematic()) continue;
        const bool loose = limp || !m.connected;
        const float drag = loose ? limpAngularDrag : 0.5f;
        if (body->angularDrag() != drag) body->SetAngularDrag(drag);
        const float linear = loose ? settleSpeed : 0;
        const float angular = loose ? settleAngularSpeed : 0;
        if (body->sleepLinearVelocity() != linear || body->sleepAngularVelocity() != angular)
            body->SetSleepThresholds(linear, angular);
        if (body->IsSleeping()) continue;
        anyAwake = true;
        if (body->velocity().Magnitude() > settleSpeed ||
            body->angularVelocity().Magnitude() > settleAngularSpeed)
            slow = false;
    }
    restTime_ = slow && anyAwake ? restTime_ + dt : 0;
    if (restTime_ < settleTime) return;
    restTime_ = 0;
    for (PuppetMuscle& m : muscles_)
        if (Rigidbody* body = m.body.Get(); body && !body->isKinematic()) body->Sleep();
}

void Puppet::FollowKinematic(PuppetMuscle& m) {
    SceneObject* t = m.target.Get();
    Rigidbody* body = m.body.Get();
    if (!t || !body) return;
    body->MovePosition(t->transform().position());
    body->MoveRotation(t->transform().rotation());
}

void Puppet::PinMuscle(PuppetMuscle& m, float dt) {
    SceneObject* t = m.target.Get();
    Rigidbody* body = m.body.Get();
    m.targetTurn = Quat{};
    if (!t || !body) return;
    const Vec3 tp = t->transform().position();
    const Quat tr = t->transform().rotation();
    if (!m.hasLastTarget) {
        m.lastTargetPosition = tp;
        m.lastTargetRotation = tr;
        m.hasLastTarget = true;
    }
    // The animation moves on after this step: aim where the bone will be then, so a pinned
    // body does not trail its bone by one step.
    const Vec3 aimPos = tp + (tp - m.lastTargetPosition);
    const Quat turn = (tr * m.lastTargetRotation.Inverse()).Normalized();
    const Quat aimRot = (turn * tr).Normalized();
    m.targetTurn = turn;
    m.lastTargetPosition = tp;
    m.lastTargetRotation = tr;

    const bool alive = state == PuppetState::Alive;
    const float pin = alive ? Clamp01(pinWeight * m.pinWeight * masterWeight * balanceWeight_) : 0;
    if (pin <= 0) return;
    // Velocity-level pin: the body gets the velocity that lands it on its aim at the end
    // of the step (scaled by the weight), which cannot overshoot however strong it is.
    const Vec3 pos = body->position();
    const Quat rot = body->rotation();
    const Vec3 com = body->worldCenterOfMass();
    const Vec3 aimCom = aimPos + aimRot * (rot.Inverse() * (com - pos));
    Vec3 wantV = (aimCom - com) * (pinStrength / dt);
    if (body->useGravity()) wantV -= PhysicsWorld::Of(scene()).gravity() * dt;
    const Vec3 dv = (wantV - body->velocity()) * (pin * Clamp01(pinDamping));
    const Vec3 wantW = RotationVector(aimRot * rot.Inverse()) * (pinStrength / dt);
    const Vec3 dw = (wantW - body->angularVelocity()) * (pin * Clamp01(pinDamping));
    body->AddForce(ClampLength(dv, maxPinVelocityChange), ForceMode::VelocityChange);
    body->SetAngularVelocity(body->angularVelocity() + ClampLength(dw, maxPinVelocityChange * 4));
}

void Puppet::DriveMuscle(PuppetMuscle& m, float dt) {
    ConfigurableJoint* joint = m.joint.Get();
    Rigidbody* body = m.body.Get();
    SceneObject* t = m.target.Get();
    if (!joint || !body || !t || m.parent < 0) return;
    const PuppetMuscle& parent = muscles_[static_cast<size_t>(m.parent)];
    // Both bones were read by the pins this step.
    if (!parent.target || !m.hasLastTarget || !parent.hasLastTarget) return;
    const bool alive = state == PuppetState::Alive;
    const float weight = alive ? muscleWeight * m.muscleWeight * masterWeight * balanceWeight_ : 0;
    const float massScale = body->mass() / std::max(0.01f, totalMass / kHumanoidBoneCount);
    const float spring = muscleSpring * weight * massScale;
    // A working muscle damps the joint towards the animation's own joint speed (a velocity
    // drive): the joint's damper would brake every swing of a running limb against its pins.
    // Dead or slack limbs keep a little plain damping so they do not flail.
    const bool working = weight > 0;
    const float damper = muscleDamper * massScale * (working ? weight : 0.1f);
    const float jointDamper = working ? 0 : damper;
    if (joint->slerpDriveSpring() != spring || joint->slerpDriveDamper() != jointDamper)
        joint->SetSlerpDrive(spring, jointDamper);
    if (!working) {
        if (joint->angularVelocityDriveMaxTorque() > 0) joint->SetAngularVelocityDrive({}, 0);
        return;
    }
    // The joint angle now and, from the bones' turn over the last step, one step on.
    const Quat& boneRotation = m.lastTargetRotation;
    const Quat& parentRotation = parent.lastTargetRotation;
    const Quat local = parentRotation.Inverse() * boneRotation;
    const Quat goal = (m.restLocalRotation.Inverse() * local).Normalized();
    const Quat nextLocal =
        (parent.targetTurn * parentRotation).Inverse() * (m.targetTurn * boneRotation);
    const Vec3 next = JointAngles((m.restLocalRotation.Inverse() * nextLocal).Normalized());
    // Pinned, the bodies are sent from where they are to one step on: the joint is asked to
    // turn just as the pins turn it, and resists only what else (a foot on the floor, a hit)
    // would twist it. Free, it follows the animation's own turning speed.
    Rigidbody* parentBody = parent.body.Get();
    const float pinned = state == PuppetState::Alive && parentBody
                             ? Clamp01(pinWeight * m.pinWeight * masterWeight * balanceWeight_ *
                                       Clamp01(pinDamping) * pinStrength)
                             : 0;
    Vec3 rates;
    if (pinned > 0) {
        const Quat bodyLocal = parentBody->rotation().Inverse() * body->rotation();
        const Vec3 now = JointAngles((m.restLocalRotation.Inverse() * bodyLocal).Normalized());
        rates += AngleDifference(next, now) * (pinned / dt);
    }
    if (pinned < 1) rates += AngleDifference(next, JointAngles(goal)) * ((1 - pinned) / dt);
    if (joint->angularVelocityDriveMaxTorque() != damper * kDamperSpeed)
        joint->SetAngularVelocityDrive(rates, damper * kDamperSpeed);
    joint->SetAngularTargets(goal, rates);
}

void Puppet::CollectSubtree(int index, std::vector<int>& out) const {
    out.push_back(index);
    for (int i = 0; i < muscleCount(); ++i)
        if (muscles_[static_cast<size_t>(i)].parent == index) CollectSubtree(i, out);
}

void Puppet::DisconnectMuscleRecursive(int muscleIndex, DisconnectMode how) {
    if (!built_ || !ValidIndex(muscleIndex, "DisconnectMuscleRecursive")) return;
    PuppetMuscle& top = muscles_[static_cast<size_t>(muscleIndex)];
    if (!top.connected) return;
    std::vector<int> subtree;
    CollectSubtree(muscleIndex, subtree);
    for (int i : subtree) {
        PuppetMuscle& m = muscles_[static_cast<size_t>(i)];
        if (!m.connected) continue;
        m.connected = false;
        if (Rigidbody* body = m.body.Get()) {
            if (body->isKinematic()) body->SetIsKinematic(false);
            body->WakeUp();
        }
        if (ConfigurableJoint* joint = m.joint.Get()) {
            // The piece's own joints go slack: nothing drives them any more.
            joint->SetSlerpDrive(0, 0);
            joint->SetAngularVelocityDrive({}, 0);
        }
    }
    SceneObject* obj = top.object.Get();
    if (!obj) return;
    if (how == DisconnectMode::Explode) {
        for (int i : subtree) {
            SceneObject* o = muscles_[static_cast<size_t>(i)].object.Get();
            if (onExplode && o) onExplode(i, o->transform().position());
        }
        scene().Destroy(obj);
        return;
    }
    if (ConfigurableJoint* joint = top.joint.Get()) scene().Destroy(joint);
    // Under the puppet's own object the piece no longer moves with the bone it left.
    if (obj->transform().parent() != &transform()) obj->transform().SetParent(&transform(), true);
}

void Puppet::ResetTargetHistory() {
    for (PuppetMuscle& m : muscles_)
        m.hasLastTarget = false;
}

void Puppet::ReportCollision(int muscleIndex, const Collision& collision) {
    if (auto* balance = GetComponent<BehaviourPuppet>())
        balance->OnMuscleCollision(muscleIndex, collision);
    if (onMuscleCollision) onMuscleCollision(muscleIndex, collision);
}

void Puppet::ReportJointBreak(int muscleIndex, float force) {
    if (muscleIndex >= 0 && muscleIndex < muscleCount())
        muscles_[static_cast<size_t>(muscleIndex)].connected = false;
    if (onJointBreak) onJointBreak(muscleIndex, force);
}

}  // namespace engine
