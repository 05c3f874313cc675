/*
 * Builds the boss's hammer blows and spell casts as timed key poses with named events. The slam
 * poses are not fully hand-set: ReachGround searches for the bend that brings a fist down to the
 * ground. Left-handed poses are the source, and Mirror supplies the right-handed ones. Each clip
 * blends its poses with WriteSequence and replants the feet on every frame. Event times are
 * written separately from the pose times, so retiming a clip means changing both.
 */
#include <cmath>

#include "tools/clips/humanoid_clips.h"

namespace clips {

using B = HumanoidBone;

namespace {

// Fists come to rest just above the ground at a strike.
constexpr float kFistOnGround = 0.08f;

// Bends a striking pose further (0..1) until the fist of `left` (or both) reaches the ground.
template <class MakePose>
Pose ReachGround(PoseRig& rig, bool left, MakePose make) {
    // Bisects the bend, which only works if the fist sinks as the bend grows. If the ground is
    // reached at 0.3, the trials 0.5, 0.25 and 0.375 narrow the range to 0.25..0.375, and 30
    // halvings leave about one part in a billion.
    float lo = 0, hi = 1;
    for (int i = 0; i < 30; ++i) {
        const float mid = 0.5f * (lo + hi);
        Pose p = make(mid);
        // The trial pose must be applied before Fist reads the rig, and after make, which itself
        // works on the same rig.
        rig.Apply(p);
        (rig.Fist(left).y > kFistOnGround ? lo : hi) = mid;
    }
    // The upper bound is the side where the fist was low enough. If no trial got there it is still
    // 1, so the deepest bend is returned.
    return make(hi);
}

// Both fists raised behind the head, the body arching back.
Pose RaiseBoth(PoseRig& rig) {
    Pose p = Stand(rig);
    p.Set(B::Spine, -14).Set(B::Spine1, -10).Set(B::Head, -12);
    p.Set(B::LUpperArm, -172, 0, -12).Set(B::RUpperArm, -172, 0, 12);
    p.Set(B::LForearm, -45).Set(B::RForearm, -45);
    p.pelvis.y -= 0.02f;
    PlantFeet(rig, p);
    return p;
}

Pose SlamBoth(PoseRig& rig) {
    // Testing the left fist is enough because both arms get mirrored angles and the trunk bends
    // without a twist.
    return ReachGround(rig, true, [&](float k) {
        Pose p = Stand(rig);
        // The search drives only the trunk and pelvis; the arm angles stay fixed. From k 0 to 1
        // the three trunk angles add up to 45 and then 110, while the pelvis drop grows from 0.05
        // to 0.2.
        p.Set(B::Pelvis, 10 + 10 * k).Set(B::Spine, 25 + 40 * k).Set(B::Spine1, 10 + 15 * k);
        p.Set(B::Head, -30);
        p.Set(B::LUpperArm, -115, 0, -8).Set(B::RUpperArm, -115, 0, 8);
        p.Set(B::LForearm, -10).Set(B::RForearm, -10);
        p.pelvis.y -= 0.05f + 0.15f * k;
        PlantFeet(rig, p);
        return p;
    });
}

// The left fist raised high, the body turned to bring it down in front on the left.
Pose RaiseLeft(PoseRig& rig) {
    Pose p = Stand(rig);
    p.Set(B::Spine, -8, 0, 6).Set(B::Spine1, -6, 12).Set(B::Head, -10, -10);
    p.Set(B::LUpperArm, -175, 0, -15).Set(B::LForearm, -50);
    p.Set(B::RUpperArm, -10, 0, 30).Set(B::RForearm, -30);
    PlantFeet(rig, p);
    return p;
}

Pose SlamLeft(PoseRig& rig) {
    return ReachGround(rig, true, [&](float k) {
        Pose p = Stand(rig);
        // The trunk twists by a constant -8, -8 and -14 whatever the bend, and the head turns back
        // by 15.
        p.Set(B::Pelvis, 10 + 10 * k, -8)
            .Set(B::Spine, 25 + 40 * k, -8)
            .Set(B::Spine1, 10 + 15 * k, -14);
        p.Set(B::Head, -30, 15);
        p.Set(B::LUpperArm, -115, 0, -12).Set(B::LForearm, -10);
        p.Set(B::RUpperArm, 10, 0, 35).Set(B::RForearm, -25);
        p.pelvis.y -= 0.05f + 0.15f * k;
        PlantFeet(rig, p);
        return p;
    });
}

ClipWriter DoubleHand(PoseRig& rig) {
    ClipWriter clip("hammer_double", 2.2f, false);
    const Pose stand = Stand(rig), raise = RaiseBoth(rig), slam = SlamBoth(rig);
    // A slightly raised copy of the slam, so the body eases up by 0.02 before the slower return to
    // the stance.
    Pose rebound = slam;
    rebound.pelvis.y += 0.02f;
    PlantFeet(rig, rebound);
    // Blending joint angles between two planted poses does not by itself keep the feet in place,
    // so PlantFeet runs again on each frame.
    WriteSequence(clip, {{0, stand}, {0.6f, raise}, {0.85f, slam}, {1.25f, rebound}, {2.2f, stand}},
                  kFps, [&](Pose& p, float) { PlantFeet(rig, p); });
    // Matches the time of the slam key, the frame where the fists reach the ground.
    clip.Event(0.85f, "DoubleHand_Hammer_completed");
    return clip;
}

ClipWriter SingleHand(PoseRig& rig, bool left) {
    ClipWriter clip(left ? "hammer_left" : "hammer_right", 1.8f, false);
    const Pose stand = Stand(rig);
    Pose raise = RaiseLeft(rig), slam = SlamLeft(rig);
    // Both poses are made for the left fist, so the right-handed clip mirrors the pair; mirroring
    // just one would swap arms halfway through the blow.
    if (!left) {
        raise = Mirror(raise);
        slam = Mirror(slam);
    }
    // Listing the slam twice holds it from 0.75 to 1.05, since blending two equal poses changes
    // nothing.
    WriteSequence(clip, {{0, stand}, {0.5f, raise}, {0.75f, slam}, {1.05f, slam}, {1.8f, stand}},
                  kFps, [&](Pose& p, float) { PlantFeet(rig, p); });
    clip.Event(0.75f, left ? "LeftHand_Hammer_completed" : "RightHand_Hammer_completed");
    return clip;
}

// Right then left.
ClipWriter LeftRight(PoseRig& rig) {
    ClipWriter clip("hammer_left_right", 2.6f, false);
    const Pose stand = Stand(rig);
    const Pose raiseL = RaiseLeft(rig), slamL = SlamLeft(rig);
    // Mirroring the solved poses saves a second ground search and keeps both blows symmetrical.
    const Pose raiseR = Mirror(raiseL), slamR = Mirror(slamL);
    WriteSequence(clip,
                  {{0, stand},
                   {0.5f, raiseR},
                   {0.75f, slamR},
                   {0.95f, slamR},
                   {1.35f, raiseL},
                   {1.6f, slamL},
                   {1.8f, slamL},
                   {2.6f, stand}},
                  kFps, [&](Pose& p, float) { PlantFeet(rig, p); });
    // These event names are spelled differently from those in SingleHand, so a listener has to
    // match each set separately.
    clip.Event(0.75f, "Right_Hammer_completed");
    clip.Event(1.6f, "Left_Hammer_completed");
    return clip;
}

// Both arms raised to the sky in a V, trembling with the spell, then lowered.
ClipWriter CastSpell(PoseRig& rig) {
    ClipWriter clip("spell_cast", 2.2f, false);
    const Pose stand = Stand(rig);
    auto up = [&](float tremble) {
        Pose p = Stand(rig);
        p.Set(B::Spine, -12).Set(B::Spine1, -6).Set(B::Head, -22);
        // The tremble is added on the left and subtracted on the right, so the arms shake in
        // opposite directions: a value of 4 gives -154 and -162.
        p.Set(B::LUpperArm, -158 + tremble, 0, -35).Set(B::RUpperArm, -158 - tremble, 0, 35);
        p.Set(B::LForearm, -15).Set(B::RForearm, -15);
        PlantFeet(rig, p);
        return p;
    };
    Pose lower = Stand(rig);
    lower.Set(B::Spine, 8).Set(B::Head, 5);
    lower.Set(B::LUpperArm, -70, 0, -20).Set(B::RUpperArm, -70, 0, 20);
    lower.Set(B::LForearm, -20).Set(B::RForearm, -20);
    // The sign of the tremble flips every 0.2 seconds between 0.9 and 1.3, with a steady pose at
    // either end.
    WriteSequence(clip,
                  {{0, stand},
                   {0.7f, up(0)},
                   {0.9f, up(4)},
                   {1.1f, up(-4)},
                   {1.3f, up(4)},
                   {1.45f, up(0)},
                   {1.75f, lower},
                   {2.2f, stand}},
                  kFps, [&](Pose& p, float) { PlantFeet(rig, p); });
    // Events need no key at their time. This one falls between the first two raised poses, and the
    // closing one comes 0.15 seconds before the clip ends, while the arms are still settling.
    clip.Event(0.8f, "CastSpell_start");
    clip.Event(2.05f, "CastSpell_completed");
    return clip;
}

// Gathers power at the chest and thrusts both palms forward.
ClipWriter MagicAttack(PoseRig& rig) {
    ClipWriter clip("spell_magic_attack", 1.8f, false);
    const Pose stand = Stand(rig);
    Pose gather = Stand(rig);
    gather.Set(B::Spine, -8).Set(B::Head, -5);
    gather.Set(B::LUpperArm, -35, 0, -25).Set(B::RUpperArm, -35, 0, 25);
    gather.Set(B::LForearm, -115).Set(B::RForearm, -115);
    gather.pelvis.y -= 0.03f;
    PlantFeet(rig, gather);
    Pose thrust = Stand(rig);
    thrust.Set(B::Spine, 15).Set(B::Head, -12);
    thrust.Set(B::LUpperArm, -95, 0, -6).Set(B::RUpperArm, -95, 0, 6);
    thrust.Set(B::LForearm, -5).Set(B::RForearm, -5);
    thrust.pelvis.y -= 0.05f;
    PlantFeet(rig, thrust);
    // The thrust is held from 0.6 to 1.0, and the start event below fires as the arms first reach
    // full extension.
    WriteSequence(clip, {{0, stand}, {0.4f, gather}, {0.6f, thrust}, {1.0f, thrust}, {1.8f, stand}},
                  kFps, [&](Pose& p, float) { PlantFeet(rig, p); });
    clip.Event(0.6f, "MagicAttack_start");
    clip.Event(1.65f, "MagicAttack_completed");
    return clip;
}

}  // namespace

void AddBossClips(PoseRig& rig, Clips& out) {
    out.push_back(DoubleHand(rig));
    out.push_back(SingleHand(rig, true));
    out.push_back(SingleHand(rig, false));
    out.push_back(LeftRight(rig));
    out.push_back(CastSpell(rig));
    out.push_back(MagicAttack(rig));
}

}  // namespace clips
