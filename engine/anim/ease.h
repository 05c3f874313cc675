#pragma once
// Easing functions: pure maps from normalised time t in [0,1] to progress, with f(0) = 0 and
// f(1) = 1. Back and Elastic overshoot on purpose; a keyframed curve covers hand-made shapes.
#include <cstdint>
#include <vector>

namespace engine {

enum class Ease : uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;
const char* EaseName(Ease ease);

// Shape parameters. `overshoot` is the Back overshoot; for Elastic it is the amplitude
// (at least 1) and `period` the oscillation period in normalised time.
struct EaseParams {
    float overshoot = 1.70158f;
    float amplitude = 1.0f;
    float period = 0.3f;
};

// t is clamped to [0,1].
float Evaluate(Ease ease, float t);
float Evaluate(Ease ease, float t, const EaseParams& params);

// A keyframed ease: cubic Hermite between keys sorted by time. Keys normally span t = 0..1
// with values 0 and 1 at the ends; outside the keys the end values hold.
struct EaseKey {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

class EaseCurve {
public:
    EaseCurve() = default;
    explicit EaseCurve(std::vector<EaseKey> keys);
    // Keys whose tangents are the slopes to their neighbours (a smooth curve through points).
    static EaseCurve Smooth(std::vector<EaseKey> points);

    float Evaluate(float t) const;
    const std::vector<EaseKey>& keys() const { return keys_; }

private:
    std::vector<EaseKey> keys_;
};

}  // namespace engine
