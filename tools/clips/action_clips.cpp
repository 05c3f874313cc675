/*
 * Builds the "die", "win" and "attack" clips from poses written out as bone angles. Die and Attack
 * list a few timed key poses and let WriteSequence fill in the frames, with a callback correcting
 * each blended pose. Win instead computes its pose from the cycle phase through WriteCycle.
 * AddActionClips runs the three builders on one shared rig and appends the results.
 */
#include <cmath>

#include "tools/clips/humanoid_clips.h"

namespace clips {

using B = HumanoidBone;
using engine::kPi;

namespace {

// Hit, knees buckle, falls on the back and lies still.
ClipWriter Die(PoseRig& rig) {
    ClipWriter clip("die", 1.4f, false);
    const Pose stand = Stand(rig);
    // Copying the stance means bones not set here keep their standing angles.
    Pose hit = stand;
    hit.Set(B::Pelvis, -6).Set(B::Spine, -18).Set(B::Spine1, -8).Set(B::Head, -25);
    hit.Set(B::LUpperArm, -55, 0, -35).Set(B::RUpperArm, -65, 0, 30);
    hit.Set(B::LForearm, -30).Set(B::RForearm, -20);
    PlantFeet(rig, hit);
    Pose buckle = stand;
    buckle.Set(B::Pelvis, -12).Set(B::Spine, -5).Set(B::Head, -10);
    buckle.Set(B::LUpperArm, -40, 0, -55).Set(B::RUpperArm, -35, 0, 60);
    buckle.Set(B::LForearm, -25).Set(B::RForearm, -25);
    // The pelvis is lowered before PlantFeet runs, so the legs are worked out for the lower body.
    buckle.pelvis.y -= 0.2f;
    PlantFeet(rig, buckle);
    // Starts from the rest pose and sets the legs by hand, because the feet are no longer planted
    // in this phase.
    Pose falling = rig.Rest();
    falling.Set(B::Pelvis, -55).Set(B::Spine, 5).Set(B::Head, 10);
    falling.Set(B::LUpperArm, -100, 0, -50).Set(B::RUpperArm, -110, 0, 45);
    falling.Set(B::LForearm, -20).Set(B::RForearm, -15);
    falling.Set(B::LThigh, -55).Set(B::RThigh, -45).Set(B::LCalf, 50).Set(B::RCalf, 40);
    Pose down = LieSupine(rig);
    down.Set(B::LUpperArm, -10, 0, -70).Set(B::RUpperArm, -5, 0, 75);
    down.Set(B::LThigh, -12, 0, -6).Set(B::RThigh, -4, 0, 8).Set(B::LCalf, 20).Set(B::RCalf, 8);
    // Differs from the previous pose only in the neck, head and left leg, so the last quarter
    // second is a small settling movement.
    Pose still = down;
    still.Set(B::Neck, 0, 25).Set(B::Head, 5, 10);
    still.Set(B::LThigh, -6, 0, -8).Set(B::LCalf, 10);
    WriteSequence(
        clip,
        {{0, stand}, {0.15f, hit}, {0.45f, buckle}, {0.85f, falling}, {1.15f, down}, {1.4f, still}},
        kFps, [&](Pose& p, float t) {
            // The correction changes over at the buckle key: frames up to 0.45 keep the feet
            // planted, later ones go through Ground as the body drops.
            if (t <= 0.45f)
                PlantFeet(rig, p);
            else
                rig.Ground(p);
        });
    return clip;
}

// Cheering: both arms thrown up in a V, pumping twice, with little hops.
ClipWriter Win(PoseRig& rig) {
    ClipWriter clip("win", 1.0f, true);
    WriteCycle(clip, kFps, [&](float phase) {
        const float a = 2 * kPi * phase;
        // Doubling the angle gives two pumps per cycle, scaled to 0..1. At phase 0.125 the pump is
        // 1, so the upper arms are at -147 and the forearms at -50.
        const float pump = 0.5f * (1 + std::sin(2 * a));
        Pose p = rig.Rest();
        p.Set(B::Spine, -8).Set(B::Spine1, -4).Set(B::Head, -18, 8 * std::sin(a));
        p.Set(B::LUpperArm, -165 + 18 * pump, 0, -28).Set(B::RUpperArm, -165 + 18 * pump, 0, 28);
        p.Set(B::LForearm, -15 - 35 * pump).Set(B::RForearm, -15 - 35 * pump);
        // One sine drives the hop. In the first half it is positive and lifts the pelvis by up to
        // 0.09 with the legs tucked; in the second it is negative and lowers the pelvis by up to
        // 0.06 over planted feet.
        const float air = std::sin(a);
        if (air > 0) {
            p.pelvis.y += 0.09f * air;
            p.Set(B::LThigh, -8 * air)
                .Set(B::RThigh, -8 * air)
                .Set(B::LCalf, 14 * air)
                .Set(B::RCalf, 14 * air);
        } else {
            p.pelvis.y += 0.06f * air;  // knees give on landing
            PlantFeet(rig, p);
        }
        return p;
    });
    return clip;
}

// A right-hand punch: wind up, strike forward, recover.
ClipWriter Attack(PoseRig& rig) {
    ClipWriter clip("attack", 0.8f, false);
    const Pose stand = Stand(rig);
    Pose windUp = stand;
    windUp.Set(B::Pelvis, 0, 10).Set(B::Spine, 5, 10).Set(B::Spine1, 0, 18);
    // The head turns against the trunk: 10 + 10 + 18 there is largely offset by -25 here. The
    // strike does the same with the signs swapped.
    windUp.Set(B::Head, 0, -25);
    windUp.Set(B::RUpperArm, 35, 0, 20).Set(B::RForearm, -110);
    windUp.Set(B::LUpperArm, -45, 0, -15).Set(B::LForearm, -95);
    windUp.pelvis.y -= 0.04f;
    Pose strike = stand;
    strike.Set(B::Pelvis, 4, -12).Set(B::Spine, 12, -12).Set(B::Spine1, 5, -18);
    strike.Set(B::Head, -8, 30);
    strike.Set(B::RUpperArm, -92, 0, -5).Set(B::RForearm, -5);
    strike.Set(B::LUpperArm, 20, 0, -15).Set(B::LForearm, -95);
    strike.pelvis.y -= 0.06f;
    WriteSequence(clip,
                  {{0, stand}, {0.25f, windUp}, {0.4f, strike}, {0.55f, strike}, {0.8f, stand}},
                  kFps, [&](Pose& p, float) { PlantFeet(rig, p); });
    // Fires on the key where the strike is first reached; the pose is then held until 0.55. Move
    // both times together.
    clip.Event(0.4f, "attack_hit");
    return clip;
}

}  // namespace

void AddActionClips(PoseRig& rig, Clips& out) {
    out.push_back(Die(rig));
    out.push_back(Win(rig));
    out.push_back(Attack(rig));
}

}  // namespace clips
