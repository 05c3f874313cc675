/*
 * Starting poses for the clips, each built from the rig's rest pose with some bones turned. Stand
 * only reads the rig, while the lying poses are grounded on it and PlantFeet solves the legs on
 * it, so these leave it holding their result.
 */
#include "tools/clips/humanoid_clips.h"

namespace clips {

using B = HumanoidBone;

Pose Stand(const PoseRig& rig) {
    Pose p = rig.Rest();
    p.Set(B::LUpperArm, 2, 0, -6).Set(B::RUpperArm, 2, 0, 6);
    p.Set(B::LForearm, -12).Set(B::RForearm, -12);
    return p;
}

// Both rest ankles are read before the first ReachLeg, which moves the rig. A pose with a lowered
// pelvis thus gets bent knees over unmoved feet.
void PlantFeet(PoseRig& rig, Pose& pose) {
    rig.Apply(rig.Rest());
    const Vec3 left = rig.Ankle(true), right = rig.Ankle(false);
    rig.ReachLeg(pose, true, left);
    rig.ReachLeg(pose, false, right);
}

Pose LieProne(PoseRig& rig) {
    Pose p = rig.Rest();
    p.Set(B::Pelvis, 90);
    p.Set(B::Neck, -10).Set(B::Head, -10, 25);
    // Arms flat on the ground, reaching out past the head.
    p.Set(B::LUpperArm, 0, 0, -140).Set(B::RUpperArm, 0, 0, 140);
    p.Set(B::LForearm, 0, 0, 20).Set(B::RForearm, 0, 0, -20);
    p.Set(B::LThigh, 3, 0, -3).Set(B::RThigh, 3, 0, 3);
    p.Set(B::LCalf, 8).Set(B::RCalf, 8);
    rig.Ground(p);
    return p;
}

Pose LieSupine(PoseRig& rig) {
    Pose p = rig.Rest();
    p.Set(B::Pelvis, -90);
    p.Set(B::Neck, 5).Set(B::Head, 5, -20);
    p.Set(B::LUpperArm, 0, 0, -25).Set(B::RUpperArm, 0, 0, 25);
    p.Set(B::LForearm, -15).Set(B::RForearm, -15);
    p.Set(B::LThigh, -4, 0, -4).Set(B::RThigh, -2, 0, 5);
    p.Set(B::LCalf, 6).Set(B::RCalf, 10);
    rig.Ground(p);
    return p;
}

}  // namespace clips
