#pragma once
// Sample-rate conversion for clips at load time (windowed sinc, band-limited when going down so
// high notes do not fold back as noise).
#include <vector>

namespace engine {

// Interleaved samples of `channels` channels at fromRate to toRate; the length scales with the
// rate ratio. Returns the input unchanged when the rates match.
std::vector<float> Resample(const std::vector<float>& samples, int channels, int fromRate,
                            int toRate);

}  // namespace engine
