/*
 * Answers what a clip holds at a given moment: the track of a bone, the clip time for a state
 * time, the blended key values and the events passed during a step. The functions keep no state
 * and rely on keys and events sorted by time and, for looping clips, on a length above zero. Both
 * samplers share Bracket to find the keys to blend.
 */
#include "engine/anim/anim_clip.h"

#include <algorithm>
#include <cmath>

namespace engine {

const BoneTrack* AnimClip::FindTrack(std::string_view bone) const {
    for (const BoneTrack& t : tracks) {
        if (t.bone == bone) return &t;
    }
    return nullptr;
}

float AnimClip::ClipTime(double stateTime) const {
    if (stateTime <= 0) return 0;
    if (!loop) return stateTime >= length ? length : static_cast<float>(stateTime);
    // With a length of 2, a state time of 5 gives 1 and exactly 4 gives 0; without looping both
    // give 2.
    const double wrapped = std::fmod(stateTime, static_cast<double>(length));
    return static_cast<float>(wrapped);
}

namespace {

// Index of the first key after `time`, and the blend factor from the key before it.
template <class Key>
bool Bracket(const std::vector<Key>& keys, float time, size_t& next, float& t) {
    // Returning false means there is nothing to blend and `next` is the key to hold. The list must
    // not be empty, which both samplers check first.
    if (keys.size() == 1 || time <= keys.front().time) {
        next = 0;
        return false;
    }
    if (time >= keys.back().time) {
        next = keys.size() - 1;
        return false;
    }
    // The early returns leave a time strictly inside the keys, so `next` is at least 1 and in
    // range. For keys at 0, 0.5 and 1, time 0.75 gives next 2 and t 0.5.
    auto it = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float v, const Key& k) { return v < k.time; });
    next = static_cast<size_t>(it - keys.begin());
    const Key& a = keys[next - 1];
    const Key& b = keys[next];
    const float span = b.time - a.time;
    t = span > 0 ? (time - a.time) / span : 1.0f;
    return true;
}

}  // namespace

Quat SampleRotation(const std::vector<RotationKey>& keys, float time) {
    if (keys.empty()) return Quat::Identity();
    size_t next = 0;
    float t = 0;
    if (!Bracket(keys, time, next, t)) return keys[next].value;
    return Slerp(keys[next - 1].value, keys[next].value, t).Normalized();
}

Vec3 SamplePosition(const std::vector<PositionKey>& keys, float time) {
    if (keys.empty()) return Vec3::Zero();
    size_t next = 0;
    float t = 0;
    if (!Bracket(keys, time, next, t)) return keys[next].value;
    return Lerp(keys[next - 1].value, keys[next].value, t);
}

void CollectEvents(const AnimClip& clip, double from, double to, bool includeStart,
                   std::vector<const AnimEvent*>& out, int maxPasses) {
    if (clip.events.empty() || to < from) return;
    const double length = clip.length;
    auto inWindow = [&](double at) {
        // The open start keeps consecutive steps from firing an event twice: one at 0.5 belongs to
        // the step 0 to 0.5, not to 0.5 to 1.
        return (at > from || (includeStart && at == from)) && at <= to;
    };
    if (!clip.loop) {
        for (const AnimEvent& e : clip.events) {
            if (inWindow(e.time)) out.push_back(&e);
        }
        return;
    }
    // Pass k covers state times [k * length, (k + 1) * length).
    auto firstPass = static_cast<long long>(std::floor(from / length));
    const auto lastPass = static_cast<long long>(std::floor(to / length));
    // Drops the oldest passes. From 0 to 50 with length 0.5 covers passes 0 to 100; a limit of 64
    // keeps 37 to 100.
    if (lastPass - firstPass >= maxPasses) firstPass = lastPass - maxPasses + 1;
    for (long long k = firstPass; k <= lastPass; ++k) {
        for (const AnimEvent& e : clip.events) {
            // The pointers refer into clip.events, so they are valid only while the clip lives
            // unchanged.
            if (inWindow(static_cast<double>(k) * length + e.time)) out.push_back(&e);
        }
    }
}

}  // namespace engine
