#pragma once
// A clip: keyframed local rotations and positions of named bones over a fixed length, plus
// named events. Sampling interpolates linearly between position keys and by slerp between
// rotation keys; times outside the keys hold the first or last key.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct RotationKey {
    float time = 0;
    Quat value;
};

struct PositionKey {
    float time = 0;
    Vec3 value;
};

// The bone name "." stands for the animated object itself.
inline constexpr std::string_view kSelfBone = ".";

struct BoneTrack {
    std::string bone;
    std::vector<RotationKey> rotation;  // empty: the clip leaves the rotation alone
    std::vector<PositionKey> position;  // empty: the clip leaves the position alone
};

// A function called on the animated object (and up its parents) when playback passes `time`.
struct AnimEvent {
    float time = 0;
    std::string function;
    std::string argument;
};

// Local: keys are the bone's local pose. Rest: keys are relative to the pose the bone had
// when the animator bound it (position added, rotation applied after the rest rotation), so
// one clip fits models whose parts sit at different places (a recoil kick).
enum class ClipSpace { Local, Rest };

struct AnimClip {
    std::string name;  // resource name, for log lines
    float length = 1;  // seconds
    bool loop = false;
    ClipSpace space = ClipSpace::Local;
    std::vector<BoneTrack> tracks;
    std::vector<AnimEvent> events;  // sorted by time

    const BoneTrack* FindTrack(std::string_view bone) const;
    // Clip time for a time since the state began: wraps when looping, clamps otherwise.
    float ClipTime(double stateTime) const;
};

Quat SampleRotation(const std::vector<RotationKey>& keys, float time);
Vec3 SamplePosition(const std::vector<PositionKey>& keys, float time);

// Appends the events that playback passes when a state's time goes from `from` to `to`
// seconds (to >= from): those in (from, to], counting every loop pass, or [from, to] when
// `includeStart` (the first step after entering the state, so an event at 0 fires too).
// A very long step on a very short loop counts at most `maxPasses` passes.
void CollectEvents(const AnimClip& clip, double from, double to, bool includeStart,
                   std::vector<const AnimEvent*>& out, int maxPasses = 64);

}  // namespace engine
