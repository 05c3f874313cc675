#pragma once
// Small offline synthesis kit for the game's sound effects: oscillators with swept pitch,
// seeded noise, envelopes, resonant filters, plucked strings and struck-metal modes. Everything
// is mono at kRate and deterministic, so regenerating gives byte-identical files.
#include <cstdint>
#include <functional>
#include <vector>

namespace sfx {

constexpr int kRate = 44100;
using Wave = std::vector<float>;
// A value that changes over the sound's time in seconds (a pitch sweep, an envelope).
using Curve = std::function<float(float t)>;

inline Curve Const(float v) {
    return [v](float) { return v; };
}

int Frames(float seconds);
Wave Silence(float seconds);

// White noise in [-1, 1] from a fixed seed.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
    float Next();

private:
    uint32_t state_;
};

// Envelope shapes.
float Decay(float t, float tau);                      // exp(-t / tau)
float AttackDecay(float t, float attack, float tau);  // linear rise, exponential fall
// Rise, hold at 1 until `release` starts, then fall to 0 over `releaseTime` (linear segments).
float Gate(float t, float attack, float releaseStart, float releaseTime);
// Exponential glide from a to b with time constant tau (pitch sweeps sound natural this way).
float Glide(float t, float a, float b, float tau);

enum class Shape { Sine, Triangle, Saw, Square };
// An oscillator whose frequency and level follow curves; saw and square are band-limited.
Wave Tone(float seconds, Shape shape, const Curve& freq, const Curve& amp, float phase = 0);
// Two-operator FM: a sine carrier whose phase is pushed by a modulator at freq * ratio.
Wave Fm(float seconds, const Curve& freq, float ratio, const Curve& index, const Curve& amp);
// Noise shaped by a level curve.
Wave NoiseBurst(float seconds, const Curve& amp, Noise& noise);

enum class Filter { LowPass, HighPass, BandPass };
// A resonant biquad whose cutoff follows a curve (updated every few samples).
Wave Filtered(const Wave& in, Filter type, const Curve& cutoff, float q = 0.707f);
// Plucked string: a noise burst circulating in a tuned, damped delay line.
Wave Pluck(float seconds, float freq, float decaySeconds, float brightness, Noise& noise);
// A struck resonant body: decaying sine modes.
struct Mode {
    float freq, amp, decay;
};
Wave Struck(float seconds, const std::vector<Mode>& modes);

// Adds src into dst from offset seconds on, growing dst when needed.
void Mix(Wave& dst, const Wave& src, float offsetSeconds = 0, float gain = 1);
void Gain(Wave& w, const Curve& amp);
void Drive(Wave& w, float amount);  // tanh saturation, level-compensated
// Removes DC and rumble below a few hertz, trims the silent tail, fades both ends by a few
// milliseconds so no file starts or stops with a click, and scales to the given peak.
void Finish(Wave& w, float peak);

float Peak(const Wave& w);
// The loudest 50 ms stretch as an RMS level: how loud the sound feels at its strongest.
float LoudestRms(const Wave& w);
float Seconds(const Wave& w);
// Power-weighted mean frequency, a rough "brightness" measure for checking the recipes.
float SpectralCentroid(const Wave& w);

}  // namespace sfx
