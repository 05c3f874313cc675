/*
 * Generates, shapes and measures mono sample buffers. A generator turns its length into a frame
 * count, evaluates its curves at each sample's time and sends the buffer through FadeTail. Mix
 * then layers buffers into one, with Gain and Drive shaping the result in place. Finish belongs
 * last, since it trims, fades and sets the final peak. Oscillator phases and filter memory live
 * inside a single call, so the one state carried between calls is the Noise object passed in by
 * the caller, and the order in which it is used affects the samples.
 */
#include "tools/sfx/synth.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace sfx {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

float Time(int i) {
    return static_cast<float>(i) / static_cast<float>(kRate);
}

// Band-limiting correction for the jumps of saw and square waves (polyBLEP).
float Blep(float phase, float step) {
    if (phase < step) {
        const float x = phase / step;
        return x + x - x * x - 1.0f;
    }
    if (phase > 1.0f - step) {
        const float x = (phase - 1.0f) / step;
        return x * x + x + x + 1.0f;
    }
    return 0.0f;
}

struct Biquad {
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    // Replaces the coefficients but leaves the past samples alone, so the cutoff can move
    // mid-sound without restarting the filter. The frequency is held between 10 Hz and 0.45 *
    // kRate (19845 Hz), below the Nyquist limit, and q has a floor that keeps alpha finite.
    void Set(Filter type, float freq, float q) {
        freq = std::clamp(freq, 10.0f, 0.45f * kRate);
        const float w = kTwoPi * freq / kRate;
        const float cw = std::cos(w), alpha = std::sin(w) / (2.0f * std::max(q, 0.05f));
        const float a0 = 1.0f + alpha;
        switch (type) {
            case Filter::LowPass:
                b0 = (1 - cw) / 2, b1 = 1 - cw, b2 = (1 - cw) / 2;
                break;
            case Filter::HighPass:
                b0 = (1 + cw) / 2, b1 = -(1 + cw), b2 = (1 + cw) / 2;
                break;
            case Filter::BandPass:  // unity gain at the centre
                b0 = alpha, b1 = 0, b2 = -alpha;
                break;
        }
        b0 /= a0, b1 /= a0, b2 /= a0;
        a1 = -2.0f * cw / a0;
        a2 = (1.0f - alpha) / a0;
    }
    float Run(float x) {
        const float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older slots must be filled first, or x2 and y2 would receive the new sample.
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

// Every layer ends with a short fade, so cutting it at its length never clicks.
Wave FadeTail(Wave w) {
    // About 132 samples, or the whole wave if it is shorter. The last sample is multiplied by 0,
    // so a layer ends on exact silence.
    const size_t n = std::min(w.size(), static_cast<size_t>(kRate * 0.003f));
    for (size_t i = 0; i < n; ++i)
        w[w.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(n);
    return w;
}

// In-place radix-2 transform without scaling; the size must be a power of two.
void Fft(std::vector<std::complex<float>>& a) {
    const size_t n = a.size();
    // Puts the input in bit-reversed order, with j counting from the top bit down: for n = 8, i =
    // 1, 2, 3 gives j = 4, 2, 6. Swapping only when i < j keeps a pair from being swapped back.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const float ang = -kTwoPi / static_cast<float>(len);
        const std::complex<float> wl(std::cos(ang), std::sin(ang));
        for (size_t i = 0; i < n; i += len) {
            std::complex<float> w(1);
            for (size_t k = 0; k < len / 2; ++k) {
                const auto u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= wl;
            }
        }
    }
}

}  // namespace

int Frames(float seconds) {
    return std::max(0, static_cast<int>(std::lround(seconds * kRate)));
}

Wave Silence(float seconds) {
    return Wave(static_cast<size_t>(Frames(seconds)), 0.0f);
}

// Xorshift step: a nonzero state never becomes zero, which is why the constructor replaces a zero
// seed. Each call advances the state, so adding a draw changes all later noise from the same
// object.
float Noise::Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_) / 2147483648.0f - 1.0f;
}

float Decay(float t, float tau) {
    return t < 0 ? 0 : std::exp(-t / tau);
}

float AttackDecay(float t, float attack, float tau) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / tau);
}

float Gate(float t, float attack, float releaseStart, float releaseTime) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    if (t < releaseStart) return 1;
    return std::max(0.0f, 1.0f - (t - releaseStart) / releaseTime);
}

// Starts at a and has covered about 63% of the way to b after one tau: 230 to 90 with tau 0.03 is
// near 141.5 at 0.03 s.
float Glide(float t, float a, float b, float tau) {
    return b + (a - b) * std::exp(-std::max(t, 0.0f) / tau);
}

Wave Tone(float seconds, Shape shape, const Curve& freq, const Curve& amp, float phase) {
    Wave w(static_cast<size_t>(Frames(seconds)));
    for (size_t i = 0; i < w.size(); ++i) {
        const float t = Time(static_cast<int>(i));
        // Capping the step at half a turn keeps the pitch at or below Nyquist and lets one
        // subtraction wrap the phase. Adding up steps, instead of using freq * t, keeps the wave
        // continuous during a sweep.
        const float step = std::clamp(freq(t) / kRate, 0.0f, 0.5f);
        float v = 0;
        switch (shape) {
            case Shape::Sine:
                v = std::sin(kTwoPi * phase);
                break;
            case Shape::Triangle:
                v = 1.0f - 4.0f * std::abs(phase - 0.5f);
                break;
            case Shape::Saw:
                v = 2.0f * phase - 1.0f - Blep(phase, step);
                break;
            case Shape::Square: {
                v = phase < 0.5f ? 1.0f : -1.0f;
                // The square rises at phase 0 and falls at 0.5; the half-turn shift brings the
                // falling edge to the wrap point Blep expects.
                v += Blep(phase, step);
                v -= Blep(std::fmod(phase + 0.5f, 1.0f), step);
                break;
            }
        }
        w[i] = v * amp(t);
        phase += step;
        if (phase >= 1.0f) phase -= 1.0f;
    }
    return FadeTail(std::move(w));
}

Wave Fm(float seconds, const Curve& freq, float ratio, const Curve& index, const Curve& amp) {
    Wave w(static_cast<size_t>(Frames(seconds)));
    float pc = 0, pm = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        const float t = Time(static_cast<int>(i));
        const float f = freq(t);
        w[i] = std::sin(kTwoPi * pc + index(t) * std::sin(kTwoPi * pm)) * amp(t);
        pc = std::fmod(pc + f / kRate, 1.0f);
        pm = std::fmod(pm + f * ratio / kRate, 1.0f);
    }
    return FadeTail(std::move(w));
}

Wave NoiseBurst(float seconds, const Curve& amp, Noise& noise) {
    Wave w(static_cast<size_t>(Frames(seconds)));
    for (size_t i = 0; i < w.size(); ++i)
        w[i] = noise.Next() * amp(Time(static_cast<int>(i)));
    return FadeTail(std::move(w));
}

Wave Filtered(const Wave& in, Filter type, const Curve& cutoff, float q) {
    Wave out(in.size());
    Biquad f;
    for (size_t i = 0; i < in.size(); ++i) {
        // Recomputing every 8 samples, about 0.18 ms, saves curve and trigonometry calls.
        if (i % 8 == 0) f.Set(type, cutoff(Time(static_cast<int>(i))), q);
        out[i] = f.Run(in[i]);
    }
    return FadeTail(std::move(out));
}

Wave Pluck(float seconds, float freq, float decaySeconds, float brightness, Noise& noise) {
    // The loop length sets the pitch and is a whole number of samples: 260 Hz gives 170, which
    // sounds at about 259.4 Hz. At least 2 are needed so that at and next differ.
    const size_t period = std::max<size_t>(2, static_cast<size_t>(std::lround(kRate / freq)));
    // Loss per trip round the loop so the string falls by 60 dB in decaySeconds.
    const float loss = std::pow(0.001f, 1.0f / (freq * decaySeconds));
    std::vector<float> line(period);
    float lp = 0;
    for (float& s : line) {  // the pluck: noise, softened for a duller string
        lp += (noise.Next() - lp) * (0.2f + 0.8f * brightness);
        s = lp;
    }
    Wave w(static_cast<size_t>(Frames(seconds)));
    size_t at = 0;
    for (float& out : w) {
        const size_t next = (at + 1) % period;
        const float averaged = 0.5f * (line[at] + line[next]);
        out = line[at];
        // Lower brightness leans on the average of two neighbours, which wears away high
        // frequencies faster on each trip.
        line[at] = loss * (brightness * line[at] + (1.0f - brightness) * averaged);
        at = next;
    }
    return FadeTail(std::move(w));
}

Wave Struck(float seconds, const std::vector<Mode>& modes) {
    Wave w(static_cast<size_t>(Frames(seconds)));
    for (const Mode& m : modes) {
        for (size_t i = 0; i < w.size(); ++i) {
            const float t = Time(static_cast<int>(i));
            w[i] += m.amp * std::sin(kTwoPi * m.freq * t) * std::exp(-t / m.decay);
        }
    }
    return FadeTail(std::move(w));
}

// A negative offset counts as 0, and any gap between the old end of dst and the offset is filled
// with silence.
void Mix(Wave& dst, const Wave& src, float offsetSeconds, float gain) {
    const size_t at = static_cast<size_t>(Frames(offsetSeconds));
    if (dst.size() < at + src.size()) dst.resize(at + src.size(), 0.0f);
    for (size_t i = 0; i < src.size(); ++i)
        dst[at + i] += src[i] * gain;
}

void Gain(Wave& w, const Curve& amp) {
    for (size_t i = 0; i < w.size(); ++i)
        w[i] *= amp(Time(static_cast<int>(i)));
}

void Drive(Wave& w, float amount) {
    // Maps an input of 1 back to 1, while quiet samples are raised, by about 2.07 times for amount
    // 2. The amount must not be 0, as norm would be infinite.
    const float norm = 1.0f / std::tanh(amount);
    for (float& s : w)
        s = std::tanh(s * amount) * norm;
}

void Finish(Wave& w, float peak) {
    // DC blocker (about 10 Hz).
    float x1 = 0, y1 = 0;
    const float r = 1.0f - kTwoPi * 10.0f / kRate;
    for (float& s : w) {
        const float y = s - x1 + r * y1;
        x1 = s, y1 = y;
        s = y;
    }
    const float top = Peak(w);
    // Silence has no peak to scale to, so it returns before the division below.
    if (top <= 0) return;
    // Trim the tail once it is 60 dB down, keeping a short fade.
    size_t last = w.size();
    while (last > 0 && std::abs(w[last - 1]) < top * 0.001f)
        --last;
    w.resize(std::min(w.size(), last + static_cast<size_t>(Frames(0.01f))));
    const size_t in = std::min(w.size(), static_cast<size_t>(Frames(0.0005f)));
    const size_t out = std::min(w.size(), static_cast<size_t>(Frames(0.008f)));
    for (size_t i = 0; i < in; ++i)
        w[i] *= static_cast<float>(i) / static_cast<float>(in);
    for (size_t i = 0; i < out; ++i)
        w[w.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
    // The peak is measured again because the fades may have lowered it.
    const float scale = peak / Peak(w);
    for (float& s : w)
        s *= scale;
}

float Peak(const Wave& w) {
    float p = 0;
    for (float s : w)
        p = std::max(p, std::abs(s));
    return p;
}

// Keeps a running sum of squares, adding the newest sample and dropping the one 2205 frames back.
// A shorter sound is averaged over its own length, and an empty one gives 0.
float LoudestRms(const Wave& w) {
    const size_t window = static_cast<size_t>(Frames(0.05f));
    double sum = 0, best = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        sum += static_cast<double>(w[i]) * w[i];
        if (i >= window) sum -= static_cast<double>(w[i - window]) * w[i - window];
        best = std::max(best, sum);
    }
    return static_cast<float>(
        std::sqrt(best / static_cast<double>(std::max<size_t>(1, std::min(window, w.size())))));
}

float Seconds(const Wave& w) {
    return static_cast<float>(w.size()) / kRate;
}

// Averages over half-overlapping Hann blocks, padding past the end with zeros. Bin k stands for k
// * 44100 / 2048 Hz, so bin 100 is about 2153 Hz. Bin 0 is skipped as DC, and silence returns 0.
float SpectralCentroid(const Wave& w) {
    constexpr size_t kSize = 2048;
    double weighted = 0, total = 0;
    std::vector<std::complex<float>> bins(kSize);
    for (size_t start = 0; start < w.size(); start += kSize / 2) {
        for (size_t i = 0; i < kSize; ++i) {
            const float hann = 0.5f - 0.5f * std::cos(kTwoPi * static_cast<float>(i) / kSize);
            bins[i] = start + i < w.size() ? w[start + i] * hann : 0.0f;
        }
        Fft(bins);
        for (size_t k = 1; k < kSize / 2; ++k) {
            const double power = std::norm(bins[k]);  // loud parts of the sound count most
            weighted += power * k * kRate / kSize;
            total += power;
        }
    }
    return total > 0 ? static_cast<float>(weighted / total) : 0.0f;
}

}  // namespace sfx
