/*
 * Builds four one-shot clips that bring a lying character to its feet or into the crawl. Each
 * function sets up a few key poses on the shared rig and passes them to WriteSequence, which eases
 * between them at kFps and calls back to ground every pose before it is written. The clips start
 * from LieProne or LieSupine and end in Stand or the first crawl pose, so they join the clips
 * played before and after.
 */
#include "tools/clips/humanoid_clips.h"

namespace clips {

using B = HumanoidBone;

namespace {

// Easing between two grounded poses can still lift or sink the body, so this runs on each written
// pose and not just on the keys. The time is there only to fit the callback's signature.
void OnGround(PoseRig& rig, Pose& p, float) {
    rig.Ground(p);
}

// Starts from the prone pose, so the pelvis and legs stay as they lie while the arms press the
// chest up. Both face-down clips pass through it.
Pose PushUp(PoseRig& rig) {
    Pose p = LieProne(rig);
    p.Set(B::Spine, -22).Set(B::Spine1, -8).Set(B::Neck, -20).Set(B::Head, -15);
    // Left and right mirror each other here: the first angle is the same and the third changes
    // sign.
    p.Set(B::LUpperArm, -100, 0, -18).Set(B::RUpperArm, -100, 0, 18);
    p.Set(B::LForearm, -5).Set(B::RForearm, -5);
    return p;
}

// Face down: push up, come onto all fours, kneel on one knee, stand.
ClipWriter FromProne(PoseRig& rig) {
    // The length has to match the time of the last key below, 2.4.
    ClipWriter clip("getup_prone", 2.4f, false);
    // Built from the rest pose and not from the previous key, so a joint left unset here, such as
    // Spine1, returns to rest.
    Pose fours = rig.Rest();
    fours.Set(B::Pelvis, 78).Set(B::Spine, 4).Set(B::Neck, -25).Set(B::Head, -20);
    fours.Set(B::LUpperArm, -88, 0, -8).Set(B::RUpperArm, -88, 0, 8);
    fours.Set(B::LForearm, -5).Set(B::RForearm, -5);
    fours.Set(B::LThigh, -80, 0, -4).Set(B::RThigh, -80, 0, 4).Set(B::LCalf, 95).Set(B::RCalf, 95);
    // The first angles add up down each leg. Right: 15 - 105 = -90 puts the thigh level, and + 92
    // = 2 the shin upright. Left: 15 - 18 = -3 keeps the thigh upright, and + 92 = 89 lays the
    // shin on the ground.
    Pose kneel = rig.Rest();
    kneel.Set(B::Pelvis, 15).Set(B::Spine, 12).Set(B::Head, -10);
    kneel.Set(B::RThigh, -105, 0, 6).Set(B::RCalf, 92);
    kneel.Set(B::LThigh, -18, 0, -4).Set(B::LCalf, 92);
    kneel.Set(B::RUpperArm, -55, 0, 12).Set(B::RForearm, -35);
    kneel.Set(B::LUpperArm, -15, 0, -12).Set(B::LForearm, -20);
    // The right leg stays more bent than the left, 62 against 45 at the calf, so the rise
    // continues from the same kneeling side.
    Pose rising = rig.Rest();
    rising.Set(B::Pelvis, 10).Set(B::Spine, 10).Set(B::Head, -5);
    rising.Set(B::RThigh, -60, 0, 4).Set(B::RCalf, 62).Set(B::LThigh, -25, 0, -4).Set(B::LCalf, 45);
    rising.Set(B::RUpperArm, -30, 0, 10).Set(B::RForearm, -25);
    rising.Set(B::LUpperArm, -5, 0, -10).Set(B::LForearm, -15);
    WriteSequence(clip,
                  {{0, LieProne(rig)},
                   {0.55f, PushUp(rig)},
                   {1.1f, fours},
                   {1.6f, kneel},
                   {2.0f, rising},
                   {2.4f, Stand(rig)}},
                  kFps, [&](Pose& p, float t) { OnGround(rig, p, t); });
    return clip;
}

// Face up: sit up, pull the feet in, squat, stand.
ClipWriter FromSupine(PoseRig& rig) {
    ClipWriter clip("getup_supine", 2.4f, false);
    // Pelvis and thigh add up to -15 - 75 = -90, which lays the legs out in front of the seated
    // body.
    Pose sit = rig.Rest();
    sit.Set(B::Pelvis, -15).Set(B::Spine, 25).Set(B::Spine1, 12).Set(B::Head, 5);
    sit.Set(B::LThigh, -75, 0, -4).Set(B::RThigh, -75, 0, 4).Set(B::LCalf, 8).Set(B::RCalf, 12);
    sit.Set(B::LUpperArm, 40, 0, -15).Set(B::RUpperArm, 40, 0, 15);
    sit.Set(B::LForearm, -5).Set(B::RForearm, -5);
    Pose tuck = rig.Rest();
    tuck.Set(B::Pelvis, 18).Set(B::Spine, 28).Set(B::Head, -15);
    tuck.Set(B::LThigh, -128, 0, -8)
        .Set(B::RThigh, -128, 0, 8)
        .Set(B::LCalf, 128)
        .Set(B::RCalf, 128);
    tuck.Set(B::LUpperArm, -55, 0, -15).Set(B::RUpperArm, -55, 0, 15);
    tuck.Set(B::LForearm, -20).Set(B::RForearm, -20);
    // Copied from the tuck and not from rest, so the forearms keep their -20 without being set
    // again.
    Pose squat = tuck;
    squat.Set(B::Pelvis, 25).Set(B::Spine, 18).Set(B::Head, -20);
    squat.Set(B::LThigh, -110, 0, -8)
        .Set(B::RThigh, -110, 0, 8)
        .Set(B::LCalf, 118)
        .Set(B::RCalf, 118);
    squat.Set(B::LUpperArm, -75, 0, -10).Set(B::RUpperArm, -75, 0, 10);
    Pose rising = rig.Rest();
    rising.Set(B::Pelvis, 12).Set(B::Spine, 10).Set(B::Head, -8);
    rising.Set(B::LThigh, -50, 0, -4).Set(B::RThigh, -50, 0, 4).Set(B::LCalf, 62).Set(B::RCalf, 62);
    rising.Set(B::LUpperArm, -35, 0, -8).Set(B::RUpperArm, -35, 0, 8);
    rising.Set(B::LForearm, -20).Set(B::RForearm, -20);
    WriteSequence(clip,
                  {{0, LieSupine(rig)},
                   {0.6f, sit},
                   {1.2f, tuck},
                   {1.7f, squat},
                   {2.1f, rising},
                   {2.4f, Stand(rig)}},
                  kFps, [&](Pose& p, float t) { OnGround(rig, p, t); });
    return clip;
}

// Face down, for a character that can only crawl: push up into the crawl.
ClipWriter ProneToCrawl(PoseRig& rig) {
    ClipWriter clip("getup_prone_crawl", 1.2f, false);
    // At phase 0 the right upper arm is at -112 - 52 = -164 and the left at -112 + 52 = -60, so
    // the clip ends with the right arm reaching forward, just where the crawl cycle begins.
    Pose crawl = CrawlPose(rig, 0);
    // CrawlPose stores its root motion in pelvis.z. Holding it at 0 ends the get-up at the start
    // of the cycle, with no forward offset.
    crawl.pelvis.z = 0;
    WriteSequence(clip, {{0, LieProne(rig)}, {0.6f, PushUp(rig)}, {1.2f, crawl}}, kFps,
                  [&](Pose& p, float t) { OnGround(rig, p, t); });
    return clip;
}

// Face up, for a character that can only crawl: sit up, fall forward onto the hands, crawl.
ClipWriter SupineToCrawl(PoseRig& rig) {
    ClipWriter clip("getup_supine_crawl", 1.8f, false);
    Pose sit = rig.Rest();
    sit.Set(B::Pelvis, -10).Set(B::Spine, 25).Set(B::Spine1, 12).Set(B::Head, 5);
    sit.Set(B::LThigh, -70, 0, -6).Set(B::RThigh, -70, 0, 6).Set(B::LCalf, 40).Set(B::RCalf, 45);
    sit.Set(B::LUpperArm, 35, 0, -15).Set(B::RUpperArm, 35, 0, 15);
    // Bridges the turn from sitting to crawling: the pelvis goes from -10 through 45 to 82, with
    // the arms already forward to meet the ground.
    Pose lean = rig.Rest();
    lean.Set(B::Pelvis, 45).Set(B::Spine, 25).Set(B::Neck, -15).Set(B::Head, -20);
    lean.Set(B::LThigh, -60, 0, -6).Set(B::RThigh, -60, 0, 6).Set(B::LCalf, 110).Set(B::RCalf, 110);
    lean.Set(B::LUpperArm, -95, 0, -10).Set(B::RUpperArm, -95, 0, 10);
    lean.Set(B::LForearm, -5).Set(B::RForearm, -5);
    Pose crawl = CrawlPose(rig, 0);
    crawl.pelvis.z = 0;
    WriteSequence(clip, {{0, LieSupine(rig)}, {0.6f, sit}, {1.2f, lean}, {1.8f, crawl}}, kFps,
                  [&](Pose& p, float t) { OnGround(rig, p, t); });
    return clip;
}

}  // namespace

// Appends to whatever the list already holds. The clip names become file names in main and must
// match those the soldier controller refers to.
void AddGetUpClips(PoseRig& rig, Clips& out) {
    out.push_back(FromProne(rig));
    out.push_back(FromSupine(rig));
    out.push_back(ProneToCrawl(rig));
    out.push_back(SupineToCrawl(rig));
}

}  // namespace clips
