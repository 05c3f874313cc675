#include "engine/audio/resample.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr int kHalfTaps = 12;  // zero crossings each side of the kernel centre

double Kernel(double x, double cutoff) {
    // x is in input samples; the kernel is a sinc at the cutoff under a Hann window.
    const double reach = kHalfTaps / cutoff;
    if (std::abs(x) >= reach) return 0;
    const double window = 0.5 + 0.5 * std::cos(std::numbers::pi * x / reach);
    const double t = std::numbers::pi * x * cutoff;
    const double sinc = std::abs(t) < 1e-9 ? 1.0 : std::sin(t) / t;
    return cutoff * sinc * window;
}

}  // namespace

std::vector<float> Resample(const std::vector<float>& samples, int channels, int fromRate,
                            int toRate) {
    if (fromRate == toRate || fromRate <= 0 || toRate <= 0 || channels <= 0) return samples;
    const long inFrames = static_cast<long>(samples.size() / static_cast<size_t>(channels));
    const long outFrames = std::max(
        1L, static_cast<long>(std::llround(static_cast<double>(inFrames) * toRate / fromRate)));
    const double step = static_cast<double>(fromRate) / toRate;
    // Going down, cut at the new Nyquist frequency (a little under, for the window's slope).
    const double cutoff = std::min(1.0, static_cast<double>(toRate) / fromRate) * 0.95;
    const double reach = kHalfTaps / cutoff;

    std::vector<float> out(static_cast<size_t>(outFrames * channels));
    for (long i = 0; i < outFrames; ++i) {
        const double centre = i * step;
        const long first = std::max(0L, static_cast<long>(std::ceil(centre - reach)));
        const long last = std::min(inFrames - 1, static_cast<long>(std::floor(centre + reach)));
        for (int c = 0; c < channels; ++c) {
            double sum = 0;
            for (long j = first; j <= last; ++j)
                sum += samples[static_cast<size_t>(j * channels + c)] * Kernel(centre - j, cutoff);
            out[static_cast<size_t>(i * channels + c)] = static_cast<float>(sum);
        }
    }
    return out;
}

}  // namespace engine
