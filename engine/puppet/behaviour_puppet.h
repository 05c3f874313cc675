#pragma once
// Balance for a puppet on the same object. Balanced (Puppet) it does nothing; a hard hit on a
// muscle (collision impulse over its group's threshold, or Unpin) or the pin weight dropping
// to zero makes it lose balance (Unpinned): pins and muscles let go and the body falls. Once
// the body lies still (and, when the pin weight was dropped from outside, once it is raised
// again) it gets up (GetUp): the animated character is moved onto the body, plays the
// prone or supine get-up state, and the pins blend back in; when the state has played out
// the puppet is balanced again.
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/puppet/puppet_muscle.h"

namespace engine {

class Animator;
class Puppet;
struct Collision;

enum class BalanceState { Puppet = 0, Unpinned = 1, GetUp = 2 };

class BehaviourPuppet : public Component {
    ENGINE_COMPONENT(BehaviourPuppet)
public:
    // Collision impulse (N*s) that knocks the puppet over, per muscle group; 0 = never.
    float hipsImpulse = 40, spineImpulse = 40, headImpulse = 30, armImpulse = 60, handImpulse = 80,
          legImpulse = 60, footImpulse = 0;
    // Layers whose hits count (a bit mask; the puppet's own bones never count).
    int collisionLayers = -1;
    float restSpeed = 0.25f;     // m/s of the pelvis below which the body lies still
    float minUnpinnedTime = 1;   // seconds on the ground before getting up
    float maxUnpinnedTime = 6;   // gets up even if it never quite stops
    float blendInTime = 0.4f;    // pins fade back in over this long
    float getUpDuration = 2.4f;  // gives up waiting for the get-up state after this long
    std::string getUpProneState = "GetUpProne";
    std::string getUpSupineState = "GetUpSupine";
    std::string balancedState = "Idle";
    bool canGetUp = true;

    void Reflect(FieldVisitor& v) override;
    void FixedUpdate() override;

    BalanceState balanceState() const { return state_; }
    // Knocks the puppet over when the impulse beats the muscle's group threshold; a muscle
    // index out of range is logged and ignored.
    void Unpin(int muscleIndex, float impulse);
    // Called by the puppet for every contact on one of its bones.
    void OnMuscleCollision(int muscleIndex, const Collision& collision);

    std::function<void()> onLoseBalance;
    std::function<void()> onGetUpProne;
    std::function<void()> onGetUpSupine;
    std::function<void()> onRegainBalance;

private:
    float Threshold(MuscleGroup group) const;
    void LoseBalance(bool byPinWeight);
    void StartGetUp(Puppet& puppet);
    void Raise(const std::function<void()>& hook, const char* message);
    Animator* TargetAnimator(Puppet& puppet) const;

    BalanceState state_ = BalanceState::Puppet;
    float timer_ = 0;
    bool waitForPinWeight_ = false;  // lost balance because the pin weight was set to 0
    std::string getUpState_;
};

}  // namespace engine
