/*
 * Turns normalised time into eased progress, either by a named formula or through a keyframed
 * curve. The two-argument Evaluate passes default parameters to the full one, which settles the
 * ends first and then picks a formula. Back, Elastic and Bounce are written once as their Out
 * shape: In is that shape mirrored as 1 - Out(1 - t), and InOut joins a half-size In to a
 * half-size Out at t = 0.5.
 */
#include "engine/anim/ease.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math.h"

namespace engine {
namespace {

constexpr float kHalfPi = kPi * 0.5f;

float Power(float t, int n) {
    float r = t;
    for (int i = 1; i < n; ++i)
        r *= t;
    return r;
}
float InPow(float t, int n) {
    return Power(t, n);
}
float OutPow(float t, int n) {
    return 1.0f - Power(1.0f - t, n);
}
float InOutPow(float t, int n) {
    return t < 0.5f ? 0.5f * Power(2.0f * t, n) : 1.0f - 0.5f * Power(2.0f - 2.0f * t, n);
}

float OutBounce(float t) {
    constexpr float k = 7.5625f, d = 2.75f;
    if (t < 1.0f / d) return k * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return k * t * t + 0.984375f;
}

float OutElastic(float t, const EaseParams& p) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // An amplitude below 1 would put 1/a outside the domain of asin. A tiny or negative period
    // falls back to 0.3, as it is a divisor below.
    const float a = std::max(p.amplitude, 1.0f);
    const float period = p.period > 1e-4f ? p.period : 0.3f;
    // Phase shift so the curve leaves 0 at t = 0 whatever the amplitude.
    const float shift = period / (2.0f * kPi) * std::asin(1.0f / a);
    return a * std::exp2(-10.0f * t) * std::sin((t - shift) * 2.0f * kPi / period) + 1.0f;
}

// At t = 0, u is -1 and the terms cancel to 0. With s = 1.70158 the curve peaks near 1.1 at about
// t = 0.58, then settles back to 1.
float OutBack(float t, float s) {
    const float u = t - 1.0f;
    return 1.0f + (s + 1.0f) * u * u * u + s * u * u;
}

}  // namespace

const char* EaseName(Ease ease) {
    // Indexed by the enum value, so the order must match Ease exactly.
    static constexpr const char* kNames[kEaseCount] = {
        "Linear",       "InSine",   "OutSine",   "InOutSine",  "InQuad",    "OutQuad",
        "InOutQuad",    "InCubic",  "OutCubic",  "InOutCubic", "InQuart",   "OutQuart",
        "InOutQuart",   "InExpo",   "OutExpo",   "InOutExpo",  "InCirc",    "OutCirc",
        "InOutCirc",    "InBack",   "OutBack",   "InOutBack",  "InElastic", "OutElastic",
        "InOutElastic", "InBounce", "OutBounce", "InOutBounce"};
    const int i = static_cast<int>(ease);
    return i >= 0 && i < kEaseCount ? kNames[i] : "Unknown";
}

float Evaluate(Ease ease, float t) {
    return Evaluate(ease, t, EaseParams{});
}

float Evaluate(Ease ease, float t, const EaseParams& p) {
    if (!(t > 0)) return 0;  // also catches NaN
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * kHalfPi);
        case Ease::OutSine:
            return std::sin(t * kHalfPi);
        case Ease::InOutSine:
            return 0.5f * (1.0f - std::cos(t * kPi));
        case Ease::InQuad:
            return InPow(t, 2);
        case Ease::OutQuad:
            return OutPow(t, 2);
        case Ease::InOutQuad:
            return InOutPow(t, 2);
        case Ease::InCubic:
            return InPow(t, 3);
        case Ease::OutCubic:
            return OutPow(t, 3);
        case Ease::InOutCubic:
            return InOutPow(t, 3);
        case Ease::InQuart:
            return InPow(t, 4);
        case Ease::OutQuart:
            return OutPow(t, 4);
        case Ease::InOutQuart:
            return InOutPow(t, 4);
        // The exponential curves never reach their ends by formula; the clamps above make
        // f(0) and f(1) exact.
        case Ease::InExpo:
            return std::exp2(10.0f * t - 10.0f);
        case Ease::OutExpo:
            return 1.0f - std::exp2(-10.0f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? 0.5f * std::exp2(20.0f * t - 10.0f)
                            : 1.0f - 0.5f * std::exp2(-20.0f * t + 10.0f);
        case Ease::InCirc:
            return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc:
            return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case Ease::InOutCirc: {
            const float u = 2.0f * t;
            return t < 0.5f ? 0.5f * (1.0f - std::sqrt(1.0f - u * u))
                            : 0.5f * (std::sqrt(1.0f - (u - 2.0f) * (u - 2.0f)) + 1.0f);
        }
        case Ease::InBack:
            return 1.0f - OutBack(1.0f - t, p.overshoot);
        case Ease::OutBack:
            return OutBack(t, p.overshoot);
        case Ease::InOutBack: {
            // The usual widening keeps the overshoot of each half close to a full Back's.
            const float s = p.overshoot * 1.525f;
            return t < 0.5f ? 0.5f * (1.0f - OutBack(1.0f - 2.0f * t, s))
                            : 0.5f + 0.5f * OutBack(2.0f * t - 1.0f, s);
        }
        case Ease::InElastic:
            return 1.0f - OutElastic(1.0f - t, p);
        case Ease::OutElastic:
            return OutElastic(t, p);
        case Ease::InOutElastic:
            return t < 0.5f ? 0.5f * (1.0f - OutElastic(1.0f - 2.0f * t, p))
                            : 0.5f + 0.5f * OutElastic(2.0f * t - 1.0f, p);
        case Ease::InBounce:
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t))
                            : 0.5f + 0.5f * OutBounce(2.0f * t - 1.0f);
    }
    // Reached only by a value outside the enum, which eases linearly.
    return t;
}

// Evaluate searches by time and needs sorted keys. Keys with equal times keep their given order,
// so two inner keys at one time make a jump from the first value to the second.
EaseCurve::EaseCurve(std::vector<EaseKey> keys) : keys_(std::move(keys)) {
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const EaseKey& a, const EaseKey& b) { return a.time < b.time; });
}

EaseCurve EaseCurve::Smooth(std::vector<EaseKey> points) {
    EaseCurve curve(std::move(points));
    auto& k = curve.keys_;
    // Runs on keys the constructor has already sorted. For (0, 0), (0.5, 0.8), (1, 1) the slopes
    // are 1.6, 1 and 0.4: end keys use their single neighbour, the middle one spans both.
    for (size_t i = 0; i < k.size(); ++i) {
        const EaseKey& a = k[i > 0 ? i - 1 : i];
        const EaseKey& b = k[i + 1 < k.size() ? i + 1 : i];
        const float dt = b.time - a.time;
        const float slope = dt > 1e-6f ? (b.value - a.value) / dt : 0.0f;
        k[i].inTangent = k[i].outTangent = slope;
    }
    return curve;
}

float EaseCurve::Evaluate(float t) const {
    // Without keys the curve is linear. The negated test below also sends NaN to the first value.
    if (keys_.empty()) return Clamp01(t);
    if (!(t > keys_.front().time)) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    // The checks above put t strictly between the first and last key, so `next` is neither begin()
    // nor end() and has a key before it.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), t,
                                 [](float v, const EaseKey& k) { return v < k.time; });
    const EaseKey& k1 = *next;
    const EaseKey& k0 = *(next - 1);
    const float dt = k1.time - k0.time;
    if (dt <= 1e-7f) return k1.value;
    const float u = (t - k0.time) / dt;
    const float u2 = u * u, u3 = u2 * u;
    // Tangents are slopes per unit of time, so they are scaled by dt to suit u, which runs 0..1
    // within the segment.
    return (2 * u3 - 3 * u2 + 1) * k0.value + (u3 - 2 * u2 + u) * dt * k0.outTangent +
           (-2 * u3 + 3 * u2) * k1.value + (u3 - u2) * dt * k1.inTangent;
}

}  // namespace engine
