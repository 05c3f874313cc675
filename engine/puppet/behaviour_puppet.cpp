/*
 * Moves a puppet's balance through three states: pinned, fallen and getting up. OnMuscleCollision
 * passes hits to Unpin, where a strong enough impulse drops the puppet; FixedUpdate does the same
 * when the pin weight reaches zero. FixedUpdate then times the fall, has StartGetUp line the
 * animated target up with the physical body, and blends the balance weight back in. The state and
 * its timer carry this from step to step.
 */
#include "engine/puppet/behaviour_puppet.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/puppet/puppet.h"

namespace engine {
namespace {

// Heading (degrees about +Y) of a direction's horizontal part, or NaN when it has none.
float Heading(const Vec3& d) {
    // The limit is on squared length, so a horizontal part shorter than 0.01 has no usable
    // heading.
    if (d.x * d.x + d.z * d.z < 1e-4f) return std::nanf("");
    return std::atan2(d.x, d.z) * kRad2Deg;
}

}  // namespace

void BehaviourPuppet::Reflect(FieldVisitor& v) {
    v.Field("hipsImpulse", hipsImpulse);
    v.Field("spineImpulse", spineImpulse);
    v.Field("headImpulse", headImpulse);
    v.Field("armImpulse", armImpulse);
    v.Field("handImpulse", handImpulse);
    v.Field("legImpulse", legImpulse);
    v.Field("footImpulse", footImpulse);
    v.Field("collisionLayers", collisionLayers);
    v.Field("restSpeed", restSpeed);
    v.Field("minUnpinnedTime", minUnpinnedTime);
    v.Field("maxUnpinnedTime", maxUnpinnedTime);
    v.Field("blendInTime", blendInTime);
    v.Field("getUpDuration", getUpDuration);
    v.Field("getUpProneState", getUpProneState);
    v.Field("getUpSupineState", getUpSupineState);
    v.Field("balancedState", balancedState);
    v.Field("canGetUp", canGetUp);
}

float BehaviourPuppet::Threshold(MuscleGroup group) const {
    switch (group) {
        case MuscleGroup::Hips:
            return hipsImpulse;
        case MuscleGroup::Spine:
            return spineImpulse;
        case MuscleGroup::Head:
            return headImpulse;
        case MuscleGroup::Arm:
            return armImpulse;
        case MuscleGroup::Hand:
            return handImpulse;
        case MuscleGroup::Leg:
            return legImpulse;
        case MuscleGroup::Foot:
            return footImpulse;
    }
    return 0;
}

void BehaviourPuppet::Unpin(int muscleIndex, float impulse) {
    Puppet* puppet = GetComponent<Puppet>();
    if (!puppet || muscleIndex < 0 || muscleIndex >= puppet->muscleCount()) {
        Log("BehaviourPuppet '" + sceneObject().name() + "': Unpin muscle index " +
            std::to_string(muscleIndex) + " out of range, ignored");
        return;
    }
    // Hits during a fall or a get-up are ignored, so they cannot restart the timer.
    if (state_ != BalanceState::Puppet) return;
    const float threshold = Threshold(puppet->muscle(muscleIndex).group);
    // A threshold of zero or less makes the group immune; with a threshold of 5, an impulse of 5
    // already unpins.
    if (threshold > 0 && impulse >= threshold) LoseBalance(false);
}

void BehaviourPuppet::OnMuscleCollision(int muscleIndex, const Collision& collision) {
    if (state_ != BalanceState::Puppet || !collision.object) return;
    if (!(collisionLayers & (1 << collision.object->layer()))) return;
    Puppet* puppet = GetComponent<Puppet>();
    if (!puppet) return;
    if (collision.collider && Puppet::FindPuppet(*collision.collider) == puppet) return;
    Unpin(muscleIndex, collision.impulse.Magnitude());
}

void BehaviourPuppet::Raise(const std::function<void()>& hook, const char* message) {
    if (hook) hook();
    sceneObject().SendMessageUpwards(message);
}

void BehaviourPuppet::LoseBalance(bool byPinWeight) {
    // State and weight are settled before the hooks run, so listeners see the puppet as fallen.
    state_ = BalanceState::Unpinned;
    timer_ = 0;
    waitForPinWeight_ = byPinWeight;
    if (Puppet* puppet = GetComponent<Puppet>()) puppet->SetBalanceWeight(0);
    Raise(onLoseBalance, "OnLoseBalance");
}

Animator* BehaviourPuppet::TargetAnimator(Puppet& puppet) const {
    SceneObject* root = puppet.target.Get();
    return root ? root->GetComponentInChildren<Animator>(true) : nullptr;
}

void BehaviourPuppet::StartGetUp(Puppet& puppet) {
    SceneObject* root = puppet.target.Get();
    Rigidbody* pelvisBody = puppet.BoneBody(HumanoidBone::Pelvis);
    Animator* animator = TargetAnimator(puppet);
    Transform* targetPelvis =
        root ? HumanoidRig::FindBone(root->transform(), HumanoidBone::Pelvis) : nullptr;
    // Returning here leaves the state Unpinned, so FixedUpdate tries again on its next step.
    if (!pelvisBody || !targetPelvis) return;
    const Quat lying = pelvisBody->rotation();
    // The pelvis's forward axis pointing below the horizon means the body lies face down.
    const bool prone = (lying * Vec3::Forward()).y < 0;
    getUpState_ = prone ? getUpProneState : getUpSupineState;
    if (animator) {
        animator->Play(getUpState_);
        // Applies the pose at once, because the target pelvis is read just below.
        animator->Evaluate(0);
    }
    // Turn and move the character so its first get-up pose lies where the body lies.
    Transform& rt = root->transform();
    // The pelvis's up axis runs along the lying body, so it gives the heading: have 30 and want 90
    // turns the root by 60 degrees.
    const float have = Heading(targetPelvis->rotation() * Vec3::Up());
    const float want = Heading(lying * Vec3::Up());
    if (!std::isnan(have) && !std::isnan(want))
        rt.SetRotation(Quat::AngleAxis(want - have, Vec3::Up()) * rt.rotation());
    // Measured after the turn, since rotating the root can also move the target pelvis; height is
    // dropped so the root keeps its own.
    Vec3 shift = pelvisBody->position() - targetPelvis->position();
    shift.y = 0;
    rt.SetPosition(rt.position() + shift);
    puppet.ResetTargetHistory();

    state_ = BalanceState::GetUp;
    timer_ = 0;
    Raise(prone ? onGetUpProne : onGetUpSupine, prone ? "OnGetUpProne" : "OnGetUpSupine");
}

void BehaviourPuppet::FixedUpdate() {
    Puppet* puppet = GetComponent<Puppet>();
    if (!puppet || !puppet->isBuilt()) return;
    const float dt = scene().time().fixedDeltaTime;
    switch (state_) {
        case BalanceState::Puppet:
            if (puppet->pinWeight <= 0) LoseBalance(true);
            return;
        case BalanceState::Unpinned: {
            timer_ += dt;
            puppet->SetBalanceWeight(0);
            if (!canGetUp || puppet->state != PuppetState::Alive) return;
            // After a fall caused by pin weight, getting up while it is still zero would only lead
            // to another fall on the next step.
            if (waitForPinWeight_ && puppet->pinWeight <= 0) return;
            Rigidbody* pelvis = puppet->BoneBody(HumanoidBone::Pelvis);
            // The minimum is checked first, so neither rest nor the maximum can end the fall
            // sooner; the maximum lifts a body that never settles.
            if (!pelvis || timer_ < minUnpinnedTime) return;
            if (pelvis->velocity().Magnitude() < restSpeed || timer_ >= maxUnpinnedTime)
                StartGetUp(*puppet);
            return;
        }
        case BalanceState::GetUp: {
            if (puppet->pinWeight <= 0) {
                LoseBalance(true);
                return;
            }
            timer_ += dt;
            puppet->SetBalanceWeight(blendInTime > 0 ? timer_ / blendInTime : 1);
            Animator* animator = TargetAnimator(*puppet);
            const bool playing = animator && animator->IsName(0, getUpState_);
            // Blend-in must finish first; then leaving the animator state ends the get-up, or else
            // the time limit does: 0.5 blend-in and 2 duration end it at about 2.5 seconds.
            if (timer_ >= blendInTime && (!playing || timer_ >= getUpDuration + blendInTime)) {
                state_ = BalanceState::Puppet;
                puppet->SetBalanceWeight(1);
                Raise(onRegainBalance, "OnRegainBalance");
            }
            return;
        }
    }
}

}  // namespace engine
