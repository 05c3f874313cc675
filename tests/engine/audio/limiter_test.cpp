/*
 * Checks the soft limiter twice over: at the end of a full mixer chain under extreme load, and
 * alone on small hand-made buffers. Buffers are interleaved stereo and Process takes a count of
 * frames, so it is half the number of floats. The limiter carries its gain from one call to the
 * next, which is why the order of calls within a test matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/limiter.h"
#include "engine/audio/null_audio_backend.h"

using namespace engine;

namespace {

TEST(LimiterTest, ThirtyTwoFullScaleVoicesNeverLeaveTheUnitRange) {
    AudioMixer mixer;
    NullAudioBackend out{mixer};
    // Full-scale square waves at different periods, so peaks stack in every combination.
    for (int v = 0; v < 32; ++v) {
        std::vector<float> square(2000);
        // Voice v flips sign every 7 + v samples.
        for (size_t i = 0; i < square.size(); ++i)
            square[i] = (i / static_cast<size_t>(7 + v)) % 2 ? 1.0f : -1.0f;
        VoiceParams p;
        p.loop = true;
        // Sixteen voices at 4 and sixteen at 1 can add up to 80 times full scale.
        p.volume = v % 2 ? 4.0f : 1.0f;  // some even boosted past unity
        mixer.Play(AudioClip::FromSamples("sq", 1, 44100, square), p);
    }
    float peak = 0;
    for (int block = 0; block < 40; ++block) {
        for (float s : out.Mix(512)) {
            ASSERT_TRUE(std::isfinite(s));
            peak = std::max(peak, std::abs(s));
        }
    }
    EXPECT_LE(peak, 1.0f);
    // The lower bound rules out a limiter that keeps the range by turning everything far down.
    EXPECT_GT(peak, 0.9f) << "loud stays loud";
}

TEST(LimiterTest, QuietSignalPassesUntouchedAndGainRecoversAfterAPeak) {
    SoftLimiter limiter(44100);
    std::vector<float> quiet = {0.5f, -0.5f, 0.9f, -0.9f};
    std::vector<float> copy = quiet;
    limiter.Process(copy.data(), 2);
    // Exact equality: below the threshold the samples must not even be rounded.
    EXPECT_EQ(copy, quiet);

    std::vector<float> loud = {3.0f, -3.0f};
    limiter.Process(loud.data(), 1);
    // The peak is caught in the very frame where it occurs. The gain falls to kThreshold / 3,
    // hence below 0.5.
    EXPECT_FLOAT_EQ(loud[0], SoftLimiter::kThreshold);
    EXPECT_FLOAT_EQ(loud[1], -SoftLimiter::kThreshold);
    EXPECT_LT(limiter.gain(), 0.5f);

    std::vector<float> silence(2 * 44100, 0.0f);
    limiter.Process(silence.data(), 44100);
    EXPECT_FLOAT_EQ(limiter.gain(), 1.0f) << "a second later the gain is back";
}

// An infinite peak taken at face value would drive the gain to zero, so the second frame must
// still come out at 0.5.
TEST(LimiterTest, NonFiniteSamplesBecomeSilence) {
    SoftLimiter limiter(44100);
    std::vector<float> s = {std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(), 0.5f, 0.5f};
    limiter.Process(s.data(), 2);
    EXPECT_EQ(s[0], 0.0f);
    EXPECT_EQ(s[1], 0.0f);
    EXPECT_FLOAT_EQ(s[2], 0.5f) << "and do not pull the gain down";
}

}  // namespace
