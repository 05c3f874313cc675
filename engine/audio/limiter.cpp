#include "engine/audio/limiter.h"

#include <algorithm>
#include <cmath>

namespace engine {

SoftLimiter::SoftLimiter(int sampleRate, float releaseSeconds)
    : release_(
          std::exp(-1.0f / (std::max(releaseSeconds, 1e-3f) * static_cast<float>(sampleRate)))) {}

void SoftLimiter::Process(float* stereo, int frames) {
    float env = envelope_;
    for (int i = 0; i < frames; ++i) {
        float& l = stereo[2 * i];
        float& r = stereo[2 * i + 1];
        // A NaN from a broken clip must not poison the envelope forever.
        if (!std::isfinite(l)) l = 0;
        if (!std::isfinite(r)) r = 0;
        const float peak = std::max(std::abs(l), std::abs(r));
        // Instant attack, exponential release: the envelope never sits below the current peak.
        env = std::max(peak, env * release_);
        if (env > kThreshold) {
            const float g = kThreshold / env;
            l *= g;
            r *= g;
        }
    }
    envelope_ = env < 1e-9f ? 0 : env;  // no denormals in silence
}

float SoftLimiter::gain() const {
    return envelope_ > kThreshold ? kThreshold / envelope_ : 1.0f;
}

}  // namespace engine
