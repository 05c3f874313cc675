/*
 * Sorts humanoid bones into the muscle groups that share a hit threshold, with a plain switch that
 * keeps no state.
 */
#include "engine/puppet/puppet_muscle.h"

namespace engine {

MuscleGroup MuscleGroupOf(HumanoidBone bone) {
    switch (bone) {
        case HumanoidBone::Pelvis:
            return MuscleGroup::Hips;
        case HumanoidBone::Spine:
        case HumanoidBone::Spine1:
            return MuscleGroup::Spine;
        case HumanoidBone::Neck:
        case HumanoidBone::Head:
            return MuscleGroup::Head;
        case HumanoidBone::LUpperArm:
        case HumanoidBone::LForearm:
        case HumanoidBone::RUpperArm:
        case HumanoidBone::RForearm:
            return MuscleGroup::Arm;
        case HumanoidBone::LHand:
        case HumanoidBone::RHand:
            return MuscleGroup::Hand;
        case HumanoidBone::LThigh:
        case HumanoidBone::RThigh:
            return MuscleGroup::Leg;
        // The calves count as Foot, so the Leg group holds the thighs alone.
        case HumanoidBone::LCalf:
        case HumanoidBone::RCalf:
            return MuscleGroup::Foot;
    }
    // A bone with no case above counts as Hips, so callers get a valid group.
    return MuscleGroup::Hips;
}

}  // namespace engine
