#pragma once
// One bone of a puppet: the animated bone it follows and the rigid body that follows it.
#include "engine/anim/humanoid_rig.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {

class ConfigurableJoint;
class Rigidbody;
class SceneObject;

// Groups share a hit threshold in the balance behaviour.
enum class MuscleGroup { Hips = 0, Spine = 1, Head = 2, Arm = 3, Hand = 4, Leg = 5, Foot = 6 };

MuscleGroup MuscleGroupOf(HumanoidBone bone);

struct PuppetMuscle {
    HumanoidBone bone = HumanoidBone::Pelvis;
    int parent = -1;  // muscle index of the parent bone, -1 for the pelvis
    MuscleGroup group = MuscleGroup::Hips;
    Handle<SceneObject> target;  // the animated bone
    Handle<SceneObject> object;  // the ragdoll bone
    Handle<Rigidbody> body;
    Handle<ConfigurableJoint> joint;  // to the parent's body; null for the pelvis
    // The bone's local rotation when the joint was made: the joint's zero angle.
    Quat restLocalRotation;
    float pinWeight = 1;
    float muscleWeight = 1;
    bool connected = true;  // false once severed or exploded
    // The target's pose in the previous step, for its velocity.
    Vec3 lastTargetPosition;
    Quat lastTargetRotation;
    bool hasLastTarget = false;
    // How the animated bone turned (world) over the last step: the pins and muscles expect
    // the same turn over the next one.
    Quat targetTurn;
};

}  // namespace engine
