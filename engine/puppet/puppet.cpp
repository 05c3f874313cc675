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
    for (PuppetMuscle& m : muscles_) {
        if (!m.connected || !m.body) continue;
        if (kinematic)
            FollowKinematic(m);
        else
            UpdateMuscle(m, dt);
    }
    if (!kinematic) SettleWhenLimp(dt);
}

void Puppet::SettleWhenLimp(float dt) {
    // A limp ragdoll on the ground keeps trembling a little at its joint limits, more than
    // the world's sleep thresholds allow: once every bone has been slow for a while, the
    // whole body is put to sleep together (anything that touches it wakes it again).
    const bool limp = state != PuppetState::Alive || pinWeight * masterWeight * balanceWeight_ <= 0;
    bool slow = limp;
    bool anyAwake = false;
    for (PuppetMuscle& m : muscles_) {
        Rigidbody* body = m.body.Get();
        if (!body || body->isKinematic()) continue;
        const float drag = limp || !m.connected ? limpAngularDrag : 0.5f;
        if (body->angularDrag() != drag) body->SetAngularDrag(drag);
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

void Puppet::UpdateMuscle(PuppetMuscle& m, float dt) {
    SceneObject* t = m.target.Get();
    Rigidbody* body = m.body.Get();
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
    const Quat aimRot = ((tr * m.lastTargetRotation.Inverse()) * tr).Normalized();
    m.lastTargetPosition = tp;
    m.lastTargetRotation = tr;

    const bool alive = state == PuppetState::Alive;
    const float pin = alive ? Clamp01(pinWeight * m.pinWeight * masterWeight * balanceWeight_) : 0;
    if (pin > 0) {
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
        body->SetAngularVelocity(body->angularVelocity() +
                                 ClampLength(dw, maxPinVelocityChange * 4));
    }

    ConfigurableJoint* joint = m.joint.Get();
    if (!joint || m.parent < 0) return;
    SceneObject* parentTarget = muscles_[static_cast<size_t>(m.parent)].target.Get();
    if (!parentTarget) return;
    const float weight = alive ? muscleWeight * m.muscleWeight * masterWeight * balanceWeight_ : 0;
    const float massScale = body->mass() / std::max(0.01f, totalMass / kHumanoidBoneCount);
    const float spring = muscleSpring * weight * massScale;
    // Dead limbs keep a little damping so they do not flail.
    const float damper = muscleDamper * massScale * (alive ? std::max(weight, 0.1f) : 0.1f);
    if (joint->slerpDriveSpring() != spring || joint->slerpDriveDamper() != damper)
        joint->SetSlerpDrive(spring, damper);
    if (spring > 0) {
        const Quat local = parentTarget->transform().rotation().Inverse() * tr;
        const Quat goal = (m.restLocalRotation.Inverse() * local).Normalized();
        if (!(joint->targetRotation() == goal)) joint->SetTargetRotation(goal);
    }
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
        if (ConfigurableJoint* joint = m.joint.Get()) joint->SetSlerpDrive(0, 0);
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
