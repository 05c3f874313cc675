#pragma once
// Collects the keys of one clip and writes it in the clip file format, dropping keys that
// interpolation between their neighbours already reproduces.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tools/clips/pose.h"

namespace clips {

inline constexpr const char* kEventFunction = "OnAnimationEvent";

class ClipWriter {
public:
    ClipWriter(std::string name, float length, bool loop);

    const std::string& name() const { return name_; }
    float length() const { return length_; }
    bool loop() const { return loop_; }

    // Every bone's rotation and the pelvis position.
    void Key(float time, const Pose& pose);
    // A key of one bone ("." is the animated object itself).
    void Key(float time, const std::string& bone, const Quat& rotation);
    void Key(float time, const std::string& bone, const Vec3& position);
    // Keys relative to the bone's rest pose (see the clip's "space").
    void SetRestSpace() { restSpace_ = true; }
    void Event(float time, const std::string& argument,
               const std::string& function = kEventFunction);

    std::string ToJson() const;

private:
    struct Track {
        std::vector<std::pair<float, Quat>> rotation;
        std::vector<std::pair<float, Vec3>> position;
    };
    struct EventKey {
        float time;
        std::string function, argument;
    };
    std::string name_;
    float length_;
    bool loop_;
    bool restSpace_ = false;
    std::vector<std::string> order_;  // tracks in the order first keyed
    std::map<std::string, Track> tracks_;
    std::vector<EventKey> events_;
    Track& TrackOf(const std::string& bone);
};

// Eases from key pose to key pose (smoothstep) and writes a key every 1/fps seconds; `fix`
// adjusts every written pose (ground contact, planted feet).
struct KeyPose {
    float time;
    Pose pose;
};
void WriteSequence(ClipWriter& clip, const std::vector<KeyPose>& keys, float fps,
                   const std::function<void(Pose&, float time)>& fix = {});
// Writes a looping motion from a pose function of the phase (0..1); the last key repeats
// the first pose so the loop closes.
void WriteCycle(ClipWriter& clip, float fps, const std::function<Pose(float phase)>& at);

}  // namespace clips
