#pragma once
// Camera shakes. A source fires an impulse: a short signal (from data) scaled by a velocity;
// listeners on virtual cameras add the sum of live impulses to the pose the brain shows.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/scene.h"

namespace engine {

// A raw shake signal: position offsets and roll (degrees) sampled at a fixed rate.
struct ShakeSignal {
    float sampleRate = 60;
    std::vector<Vec3> position;
    std::vector<float> roll;
    float Duration() const;
    // Offsets at time t (linear between samples; zero past the end).
    void Sample(float t, Vec3& offset, float& rollOut) const;
    // {"sampleRate": 60, "position": [[x,y,z], ...], "roll": [r, ...]}; nullopt-like empty signal
    // with one log line on bad input.
    static ShakeSignal FromJson(const std::string& source, const std::string& text);
    // A decaying pseudo-random shake, for when no signal asset is given.
    static ShakeSignal Default();
};

class CameraImpulseSource : public Component {
    ENGINE_COMPONENT(CameraImpulseSource)
public:
    ShakeSignal signal = ShakeSignal::Default();
    float amplitude = 1;
    Vec3 defaultVelocity{0, -1, 0};

    void Reflect(FieldVisitor& v) override {
        v.Field("amplitude", amplitude);
        v.Field("defaultVelocity", defaultVelocity);
    }
    // Fires one impulse with the default velocity (only while enabled).
    void GenerateImpulse();
    void GenerateImpulse(const Vec3& velocity);
};

// Sits on a virtual camera; the brain asks it for the current shake.
class CameraImpulseListener : public Component {
    ENGINE_COMPONENT(CameraImpulseListener)
public:
    float gain = 1;
    void Reflect(FieldVisitor& v) override { v.Field("gain", gain); }
    void Current(Vec3& offset, float& roll) const;
};

// The live impulses of a scene.
class CameraImpulses : public SceneSystem {
public:
    struct Impulse {
        ShakeSignal signal;
        Vec3 velocity;
        double startTime;
    };
    void Add(Impulse impulse) { live_.push_back(std::move(impulse)); }
    void Sum(double now, Vec3& offset, float& roll) const;
    void Update(Scene& scene, float dt) override;
    size_t LiveCount() const { return live_.size(); }

private:
    std::vector<Impulse> live_;
};

}  // namespace engine
