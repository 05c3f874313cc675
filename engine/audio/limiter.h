#pragma once
// The master bus limiter: below the threshold the signal passes untouched; a louder peak pulls
// the gain down at once (so no sample ever leaves [-threshold, threshold]) and the gain then
// recovers smoothly, which keeps many overlapping sounds loud without clipping.
namespace engine {

class SoftLimiter {
public:
    static constexpr float kThreshold = 0.95f;

    explicit SoftLimiter(int sampleRate, float releaseSeconds = 0.12f);
    // Interleaved stereo, in place. Both channels share one gain so the image does not shift.
    void Process(float* stereo, int frames);
    // The gain applied to the last frame (1 when idle).
    float gain() const;
    void Reset() { envelope_ = 0; }

private:
    float release_;  // per-frame decay of the peak envelope
    float envelope_ = 0;
};

}  // namespace engine
