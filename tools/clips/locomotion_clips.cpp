#include <cmath>

#include "tools/clips/humanoid_clips.h"

namespace clips {

using B = HumanoidBone;
using engine::kPi;

namespace {

constexpr float kTau = 2 * kPi;

float Pos(float v) {
    return v > 0 ? v : 0;
}

// Breathing on the spot: the chest rises, the arms drift, the knees give a little; the feet
// never move.
ClipWriter Idle(PoseRig& rig) {
    ClipWriter clip("idle", 2.4f, true);
    WriteCycle(clip, kFps, [&](float phase) {
        const float b = 0.5f * (1 - std::cos(kTau * phase));
        Pose p = Stand(rig);
        p.Set(B::Spine, 1 + 1.5f * b).Set(B::Spine1, -2.5f * b).Set(B::Neck, 1.2f * b);
        p.Set(B::Head, -1 + 0.8f * b, 2 * std::sin(kTau * phase));
        p.Set(B::LUpperArm, 2 + 1.5f * b, 0, -6 - 2 * b)
            .Set(B::RUpperArm, 2 + 1.5f * b, 0, 6 + 2 * b);
        p.Set(B::LForearm, -12 - 3 * b).Set(B::RForearm, -12 - 3 * b);
        p.pelvis.y -= 0.012f * b;
        PlantFeet(rig, p);
        return p;
    });
    return clip;
}

// One stride of each leg: the legs swing far forward and back in turn, the arms swing
// against them with bent elbows, the body leans in and bobs.
Pose RunPose(PoseRig& rig, float phase) {
    const float a = kTau * phase, s = std::sin(a), c = std::cos(a);
    Pose p = rig.Rest();
    p.Set(B::Pelvis, 6, -9 * s);
    p.Set(B::Spine, 10, 6 * s).Set(B::Spine1, 4, 9 * s);
    p.Set(B::Neck, -6).Set(B::Head, -6, -5 * s);
    p.Set(B::RThigh, -45 * s).Set(B::LThigh, 45 * s);
    p.Set(B::RCalf, 18 + 72 * std::pow(Pos(c), 1.4f) + 10 * Pos(-c));
    p.Set(B::LCalf, 18 + 72 * std::pow(Pos(-c), 1.4f) + 10 * Pos(c));
    p.Set(B::RUpperArm, 40 * s, 0, 10).Set(B::LUpperArm, -40 * s, 0, -10);
    p.Set(B::RForearm, -80 - 20 * Pos(-s)).Set(B::LForearm, -80 - 20 * Pos(s));
    rig.Ground(p);
    // A short flight after each push-off.
    p.pelvis.y += 0.035f * Pos(std::sin(2 * a));
    return p;
}

ClipWriter Run(PoseRig& rig) {
    ClipWriter clip("run", 0.6f, true);
    WriteCycle(clip, kFps, [&](float phase) { return RunPose(rig, phase); });
    clip.Event(0.15f, "FootDown");
    clip.Event(0.45f, "FootDown");
    return clip;
}

// Hopping on the right leg with the left one tucked up; arms out for balance.
ClipWriter Hop(PoseRig& rig) {
    ClipWriter clip("hop", 0.5f, true);
    WriteCycle(clip, kFps, [&](float phase) {
        const float a = kTau * phase;
        const float contact = 0.5f * (1 + std::cos(a));  // 1 on landing
        Pose p = rig.Rest();
        p.Set(B::Pelvis, 8, 0, 4).Set(B::Spine, 12 - 4 * contact, 0, -4);
        p.Set(B::Head, -8);
        p.Set(B::LThigh, -40, 0, -5).Set(B::LCalf, 95);
        p.Set(B::RThigh, -8 - 22 * contact).Set(B::RCalf, 10 + 50 * contact);
        p.Set(B::LUpperArm, -25 - 20 * contact, 0, -55 + 15 * contact);
        p.Set(B::RUpperArm, -25 - 20 * contact, 0, 55 - 15 * contact);
        p.Set(B::LForearm, -35).Set(B::RForearm, -35);
        rig.Ground(p);
        const float flight =
            phase > 0.25f && phase < 0.75f ? std::sin(kPi * (phase - 0.25f) / 0.5f) : 0;
        p.pelvis.y += 0.14f * flight;
        return p;
    });
    clip.Event(0, "FootDown");
    return clip;
}

// Held just above the ground for a moment after the jump took off.
Pose Airborne(const PoseRig& rig, float lift) {
    Pose p = rig.Rest();
    p.pelvis.y += lift;
    return p;
}

ClipWriter Jump(PoseRig& rig) {
    ClipWriter clip("jump", 0.7f, false);
    Pose stand = Stand(rig);
    Pose crouch = stand;
    crouch.Set(B::Pelvis, 8).Set(B::Spine, 22).Set(B::Head, -15);
    crouch.Set(B::LUpperArm, 50, 0, -10).Set(B::RUpperArm, 50, 0, 10);
    crouch.Set(B::LForearm, -20).Set(B::RForearm, -20);
    crouch.pelvis.y -= 0.16f;
    PlantFeet(rig, crouch);
    Pose launch = Airborne(rig, 0.12f);
    launch.Set(B::Spine, -6).Set(B::Head, -10);
    launch.Set(B::LUpperArm, -150, 0, -15).Set(B::RUpperArm, -150, 0, 15);
    launch.Set(B::LForearm, -10).Set(B::RForearm, -10);
    launch.Set(B::LThigh, 5).Set(B::RThigh, 5).Set(B::LCalf, 12).Set(B::RCalf, 12);
    Pose tuck = Airborne(rig, 0.3f);
    tuck.Set(B::Spine, 15).Set(B::Head, -10);
    tuck.Set(B::LUpperArm, -90, 0, -25).Set(B::RUpperArm, -90, 0, 25);
    tuck.Set(B::LForearm, -40).Set(B::RForearm, -40);
    tuck.Set(B::LThigh, -75).Set(B::RThigh, -70).Set(B::LCalf, 105).Set(B::RCalf, 100);
    Pose open = Airborne(rig, 0.25f);
    open.Set(B::Spine, 8).Set(B::Head, -5);
    open.Set(B::LUpperArm, -110, 0, -40).Set(B::RUpperArm, -110, 0, 40);
    open.Set(B::LForearm, -25).Set(B::RForearm, -25);
    open.Set(B::LThigh, -45).Set(B::RThigh, -35).Set(B::LCalf, 70).Set(B::RCalf, 60);
    WriteSequence(clip, {{0, stand}, {0.18f, crouch}, {0.3f, launch}, {0.5f, tuck}, {0.7f, open}},
                  kFps, [&](Pose& p, float t) {
                      if (t <= 0.18f) PlantFeet(rig, p);
                  });
    return clip;
}

// Falling: arms up and flailing, legs pedalling.
ClipWriter Drop(PoseRig& rig) {
    ClipWriter clip("drop", 0.8f, true);
    WriteCycle(clip, kFps, [&](float phase) {
        const float a = kTau * phase, s = std::sin(a), c = std::cos(a);
        Pose p = Airborne(rig, 0.05f);
        p.Set(B::Spine, -10 + 3 * c).Set(B::Head, -12);
        p.Set(B::LUpperArm, -135 + 20 * s, 0, -45 + 8 * c)
            .Set(B::RUpperArm, -135 - 20 * s, 0, 45 + 8 * c);
        p.Set(B::LForearm, -30 + 12 * c).Set(B::RForearm, -30 - 12 * c);
        p.Set(B::LThigh, -30 + 18 * s).Set(B::RThigh, -30 - 18 * s);
        p.Set(B::LCalf, 55 + 25 * c).Set(B::RCalf, 55 - 25 * c);
        return p;
    });
    return clip;
}

}  // namespace

Pose CrawlPose(PoseRig& rig, float phase) {
    const float a = kTau * phase;
    Pose p = rig.Rest();
    p.Set(B::Pelvis, 82, 5 * std::sin(a), 4 * std::sin(a));
    p.Set(B::Spine, -8).Set(B::Spine1, -10).Set(B::Neck, -25).Set(B::Head, -25);
    // Each arm reaches far forward, pulls the body along on the ground, then swings back
    // through the air with the elbow bent.
    auto arm = [&](B upper, B fore, float armPhase, float side) {
        const float u = kTau * armPhase;
        const float air = Pos(-std::sin(u));
        p.Set(upper, -112 - 52 * std::cos(u), 0, side * (18 + 25 * air));
        p.Set(fore, -10 - 55 * air);
    };
    arm(B::RUpperArm, B::RForearm, phase, 1);
    arm(B::LUpperArm, B::LForearm, phase + 0.5f, -1);
    p.Set(B::LThigh, 6 + 4 * std::sin(a), 0, -4).Set(B::RThigh, 6 - 4 * std::sin(a), 0, 4);
    p.Set(B::LCalf, 15).Set(B::RCalf, 22);
    rig.Ground(p);
    // The body moves forward with the pull: root motion.
    p.pelvis.z = 0.45f * phase;
    return p;
}

namespace {

ClipWriter Crawl(PoseRig& rig) {
    ClipWriter clip("crawl", 1.2f, true);
    WriteCycle(clip, kFps, [&](float phase) { return CrawlPose(rig, phase); });
    return clip;
}

}  // namespace

void AddLocomotionClips(PoseRig& rig, Clips& out) {
    out.push_back(Idle(rig));
    out.push_back(Run(rig));
    out.push_back(Hop(rig));
    out.push_back(Crawl(rig));
    out.push_back(Jump(rig));
    out.push_back(Drop(rig));
}

}  // namespace clips
