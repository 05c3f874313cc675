#pragma once
// The clips the characters and hand weapons play, authored for the default rig. Every
// humanoid clip keys all fifteen bones, so cross-fades between any two are whole-body.
#include <vector>

#include "tools/clips/clip_writer.h"

namespace clips {

using Clips = std::vector<ClipWriter>;

inline constexpr float kFps = 30;

// Standing relaxed: arms a little away from the body, elbows soft.
Pose Stand(const PoseRig& rig);
// Plants both feet where they are in the rest pose.
void PlantFeet(PoseRig& rig, Pose& pose);

void AddLocomotionClips(PoseRig& rig, Clips& out);  // idle, run, hop, crawl, jump, drop
void AddActionClips(PoseRig& rig, Clips& out);      // die, win, attack
void AddGetUpClips(PoseRig& rig, Clips& out);       // the four get-ups
void AddBossClips(PoseRig& rig, Clips& out);        // hammer strikes and spells
void AddWeaponClips(Clips& out);                    // gun recoil, bow shot

// A pose of the crawl cycle; the crawl get-ups end in its first pose.
Pose CrawlPose(PoseRig& rig, float phase);
// Lying flat on the belly (head towards +Z) or on the back (head towards -Z).
Pose LieProne(PoseRig& rig);
Pose LieSupine(PoseRig& rig);

}  // namespace clips
