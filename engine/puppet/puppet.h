#pragma once
// A physical double of an animated humanoid. Built from the character's fifteen bones (their
// RigParts give the collider shapes), it makes one rigid body per bone under its own object,
// joined by configurable joints with anatomical limits, and each fixed step pulls the bodies
// towards the animated pose: pins (velocity-level, so they stay stable at full strength) pull
// each body's position and rotation to its bone, muscles (joint drives) pull the joint angles
// to the bone's local rotation and hold the joints' turning speed at the animation's, so they
// never brake what the pins do. Parents are made at least as hard to turn as their children;
// held bones never fall asleep, limp ones sleep by the settle speeds. The visible meshes (every
// non-bone child of an animated bone) move onto the matching ragdoll body, so what is drawn is what
// is simulated.
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/humanoid_rig.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/puppet/puppet_muscle.h"

namespace engine {

class Collider;
class Rigidbody;
struct Collision;

enum class PuppetState { Alive = 0, Dead = 1, Frozen = 2 };
// Active: pins and muscles drive the bodies. Kinematic: the bodies copy the animation.
enum class PuppetMode { Active = 0, Kinematic = 1 };
// Sever: the limb falls away as its own ragdoll piece. Explode: the limb is removed.
enum class DisconnectMode { Sever = 0, Explode = 1 };

class Puppet : public Component {
    ENGINE_COMPONENT(Puppet)
public:
    // The animated character: the object whose descendants are the fifteen bones.
    Handle<SceneObject> target;
    std::string layer = "Default";  // layer of the ragdoll bones
    float pinWeight = 1;            // 0 hangs free, 1 holds the animated pose
    float muscleWeight = 1;
    float muscleSpring = 400;  // joint drive, N*m per radian, times the muscle's mass share
    // N*m*s per radian, times the mass share: resists joint speeds other than the animated
    // ones, with at most this many N*m (a velocity drive).
    float muscleDamper = 8;
    float masterWeight = 1;  // scales every pin and muscle at once
    // Share of the position error a full pin removes per step (1 = all of it).
    float pinStrength = 1;
    float pinDamping = 1;             // share of the velocity error removed per step
    float maxPinVelocityChange = 12;  // m/s per step, so a far target never flings a body
    float totalMass = 60;
    // A limp body whose bones all stay below these speeds for settleTime seconds sleeps (and
    // they are its bodies' own sleep thresholds while limp).
    float settleSpeed = 0.2f;
    float settleAngularSpeed = 2.0f;
    float settleTime = 1.0f;
    float limpAngularDrag = 2.0f;
    PuppetMode mode = PuppetMode::Active;
    PuppetState state = PuppetState::Alive;

    void Reflect(FieldVisitor& v) override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    // Builds the ragdoll now if it is not built yet (Start does it otherwise). False when the
    // target lacks bones.
    bool Build();
    bool isBuilt() const { return built_; }

    int muscleCount() const { return static_cast<int>(muscles_.size()); }
    const PuppetMuscle& muscle(int index) const { return muscles_[static_cast<size_t>(index)]; }
    int MuscleIndex(HumanoidBone bone) const;
    // The ragdoll body of a bone, or null when it is gone.
    Rigidbody* BoneBody(HumanoidBone bone) const;
    SceneObject* BoneObject(HumanoidBone bone) const;

    // Every muscle at once, or one (an index out of range is logged and ignored).
    void SetPinWeight(float weight);
    void SetPinWeight(int muscleIndex, float weight);
    void SetMuscleWeights(float weight);
    void SetMuscleWeight(int muscleIndex, float weight);
    void SetMode(PuppetMode newMode);
    void SetState(PuppetState newState);

    // The balance behaviour's share of the pins and muscles (1 = as set above).
    float balanceWeight() const { return balanceWeight_; }
    void SetBalanceWeight(float weight) { balanceWeight_ = Clamp01(weight); }
    // The target jumped (teleported, or a new state started): do not read it as motion.
    void ResetTargetHistory();

    // Detaches the muscle and everything below it. Severed limbs stay under this object as
    // free ragdoll pieces; exploded ones are destroyed after `onExplode` heard of each muscle.
    void DisconnectMuscleRecursive(int muscleIndex, DisconnectMode mode);

    // The puppet and muscle a collider (or an object) belongs to; null / -1 when none.
    static Puppet* FindPuppet(const SceneObject& object);
    static Puppet* FindPuppet(const Collider& collider);
    static int FindMuscleIndex(const SceneObject& object);
    static int FindMuscleIndex(const Collider& collider);

    // Hooks. Collision reports come from the bones' reporters after the physics step.
    std::function<void(int muscleIndex, const Collision&)> onMuscleCollision;
    std::function<void(int muscleIndex, float force)> onJointBreak;
    std::function<void(int muscleIndex, const Vec3& position)> onExplode;

    // Called by the bone reporters.
    void ReportCollision(int muscleIndex, const Collision& collision);
    void ReportJointBreak(int muscleIndex, float force);

private:
    void BuildMuscle(HumanoidBone bone, Transform& targetBone);
    void ConfigureJoint(PuppetMuscle& m);
    void DistributeMass();
    void IgnoreNeighbourCollisions();
    void PinMuscle(PuppetMuscle& m, float dt);
    void DriveMuscle(PuppetMuscle& m, float dt);
    void FollowKinematic(PuppetMuscle& m);
    void RaiseParentInertia();
    bool IsLimp() const;
    void ApplyBodyModes();
    void SettleWhenLimp(float dt);
    void CollectSubtree(int index, std::vector<int>& out) const;
    bool ValidIndex(int index, const char* what) const;

    std::vector<PuppetMuscle> muscles_;
    float balanceWeight_ = 1;
    float restTime_ = 0;
    bool built_ = false;
    bool warnedNoTarget_ = false;
};

}  // namespace engine
