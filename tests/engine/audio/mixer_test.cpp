/*
 * Pins down the mixer's arithmetic and voice handling by pulling exact numbers of frames through a
 * null backend and comparing samples. Output is interleaved stereo, so frame i has its left sample
 * at 2 * i and its right at 2 * i + 1. Nothing runs in the background: voices advance, fade and
 * end only while a test mixes. Many clips hold a constant level, so any change in the output comes
 * from gain and not from the clip. Levels stay below the limiter's threshold to keep the sums
 * exact.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/null_audio_backend.h"

using namespace engine;

namespace {

AudioClipPtr Mono(std::vector<float> s, int rate = 44100) {
    return AudioClip::FromSamples("test", 1, rate, std::move(s));
}

// The defaults are neutral: centred, played once, at normal speed.
VoiceParams Params(float volume, float pan = 0, bool loop = false, float pitch = 1) {
    VoiceParams p;
    p.volume = volume;
    p.pan = pan;
    p.loop = loop;
    p.pitch = pitch;
    return p;
}

class MixerTest : public ::testing::Test {
protected:
    // Declared before the backend, which holds on to it and must be destroyed first.
    AudioMixer mixer;
    NullAudioBackend out{mixer};
    // Left and right of frame i of the last mix.
    std::vector<float> Mix(int frames) {
        // The result is copied into a vector, so it stays intact when the backend mixes again.
        auto s = out.Mix(frames);
        return {s.begin(), s.end()};
    }
};

TEST_F(MixerTest, VolumeScalesTheClipAndMonoFeedsBothChannels) {
    mixer.Play(Mono({0.8f, -0.4f, 0.2f, 0.6f}), Params(0.5f));
    auto s = Mix(4);
    // The very first frame is already at the target level: a new voice starts at its volume and
    // does not glide up from zero.
    const float expected[] = {0.4f, -0.2f, 0.1f, 0.3f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(s[2 * i], expected[i]) << i;
        EXPECT_FLOAT_EQ(s[2 * i + 1], expected[i]) << i;
    }
}

TEST_F(MixerTest, TwoVoicesSum) {
    mixer.Play(Mono({0.1f, 0.2f, 0.3f}));
    mixer.Play(Mono({0.4f, -0.2f, 0.1f}), Params(0.5f));
    auto s = Mix(3);
    // Left samples are 0.1 + 0.4 * 0.5 = 0.3, then 0.2 - 0.1 = 0.1, then 0.3 + 0.05 = 0.35.
    EXPECT_FLOAT_EQ(s[0], 0.3f);
    EXPECT_FLOAT_EQ(s[2], 0.1f);
    EXPECT_FLOAT_EQ(s[4], 0.35f);
}

TEST_F(MixerTest, StereoClipKeepsItsChannels) {
    mixer.Play(AudioClip::FromSamples("st", 2, 44100, {0.5f, -0.25f, 0.1f, 0.2f}));
    auto s = Mix(2);
    EXPECT_FLOAT_EQ(s[0], 0.5f);
    EXPECT_FLOAT_EQ(s[1], -0.25f);
    EXPECT_FLOAT_EQ(s[2], 0.1f);
    EXPECT_FLOAT_EQ(s[3], 0.2f);
}

// Pan is a balance: the near channel keeps its full level and the far one is scaled by 1 - |pan|.
// Pan 0.5 thus gives 0.5 * 0.5 = 0.25 on the left and leaves 0.5 on the right.
TEST_F(MixerTest, PanBalancesBetweenChannels) {
    struct Case {
        float pan, left, right;
    } cases[] = {
        {0, 0.5f, 0.5f}, {1, 0, 0.5f}, {-1, 0.5f, 0}, {0.5f, 0.25f, 0.5f}, {-0.5f, 0.5f, 0.25f}};
    for (const Case& c : cases) {
        // Each case gets its own mixer, so voices of earlier cases do not add to the sum.
        AudioMixer m;
        NullAudioBackend o{m};
        m.Play(Mono({0.5f, 0.5f}), Params(1, c.pan));
        auto s = o.Mix(1);
        EXPECT_FLOAT_EQ(s[0], c.left) << "pan " << c.pan;
        EXPECT_FLOAT_EQ(s[1], c.right) << "pan " << c.pan;
    }
}

TEST_F(MixerTest, LoopWrapsAroundAndKeepsPlaying) {
    const VoiceId v = mixer.Play(Mono({0.1f, 0.2f, 0.3f, 0.4f}), Params(1, 0, true));
    // Ten frames of a four-frame clip cross the seam twice, which would show a gap or a repeated
    // sample.
    auto s = Mix(10);
    const float expected[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.1f, 0.2f, 0.3f, 0.4f, 0.1f, 0.2f};
    for (int i = 0; i < 10; ++i)
        EXPECT_FLOAT_EQ(s[2 * i], expected[i]) << i;
    EXPECT_TRUE(mixer.IsPlaying(v));
    out.Advance(1);
    EXPECT_TRUE(mixer.IsPlaying(v));
}

TEST_F(MixerTest, OneShotEndsAndFreesItsVoice) {
    std::vector<float> clip(100, 0.5f);
    const VoiceId v = mixer.Play(Mono(clip));
    EXPECT_TRUE(mixer.IsPlaying(v));
    EXPECT_EQ(mixer.ActiveVoices(), 1);
    // The request runs 50 frames past the end of the clip. Sample 99 still sounds, the rest is
    // silence, and the voice is freed within this same mix.
    auto s = Mix(150);
    EXPECT_FLOAT_EQ(s[2 * 99], 0.5f);
    for (int i = 100; i < 150; ++i)
        ASSERT_EQ(s[2 * i], 0.0f) << i;
    EXPECT_FALSE(mixer.IsPlaying(v));
    EXPECT_EQ(mixer.ActiveVoices(), 0);
}

TEST_F(MixerTest, PlayOneShotPlaysOnceAtItsVolume) {
    mixer.PlayOneShot(Mono({0.5f, 0.5f}), 0.5f);
    auto s = Mix(3);
    EXPECT_FLOAT_EQ(s[0], 0.25f);
    EXPECT_EQ(s[4], 0.0f);
    EXPECT_EQ(mixer.ActiveVoices(), 0);
}

TEST_F(MixerTest, StopFadesOutQuicklyAndFreesTheVoice) {
    const VoiceId v = mixer.Play(Mono(std::vector<float>(44100, 0.5f)));
    Mix(10);
    mixer.Stop(v);
    EXPECT_FALSE(mixer.IsPlaying(v)) << "stopped at once for the caller";
    // The fade length in frames, with two spare frames to absorb rounding.
    const int fade = static_cast<int>(AudioMixer::kStopFadeSeconds * 44100) + 2;
    auto s = Mix(fade + 50);
    EXPECT_GT(s[0], 0.4f) << "fades rather than cuts";
    // The clip is constant, so the output may only fall or hold. A rise would mean the fade is not
    // monotonic.
    for (int i = 1; i < fade; ++i)
        ASSERT_LE(s[2 * i], s[2 * (i - 1)]) << i;
    for (int i = fade; i < fade + 50; ++i)
        ASSERT_EQ(s[2 * i], 0.0f) << i;
    EXPECT_EQ(mixer.ActiveVoices(), 0);
}

TEST_F(MixerTest, StaleIdDoesNotTouchTheVoiceThatReusedItsSlot) {
    const VoiceId old = mixer.Play(Mono({0.5f}));
    // Four frames outlast the one-sample clip, so its voice is free before the next Play.
    Mix(4);
    const VoiceId fresh = mixer.Play(Mono(std::vector<float>(1000, 0.5f)));
    ASSERT_NE(old, fresh);
    mixer.Stop(old);
    mixer.SetParams(old, Params(0));
    EXPECT_TRUE(mixer.IsPlaying(fresh));
    // A stale Stop would start a fade and a stale SetParams would lower the volume. The unchanged
    // 0.5 shows that neither reached the new voice.
    EXPECT_FLOAT_EQ(Mix(1)[0], 0.5f);
}

TEST_F(MixerTest, NullClipPlaysNothing) {
    EXPECT_EQ(mixer.Play(nullptr), kNoVoice);
    mixer.PlayOneShot(nullptr);
    mixer.Stop(kNoVoice);
    EXPECT_EQ(mixer.ActiveVoices(), 0);
    EXPECT_EQ(Mix(4)[0], 0.0f);
}

// The read position advances by pitch * clipRate / 44100 per output frame. A 100-frame clip
// therefore lasts 50 frames at pitch 2, and 200 at pitch 0.5 or at a clip rate of 22050.
TEST_F(MixerTest, PitchAndClipRateSetThePlaybackSpeed) {
    struct Case {
        float pitch;
        int clipRate;
        int framesUntilEnd;
    } cases[] = {{1, 44100, 100}, {2, 44100, 50}, {0.5f, 44100, 200}, {1, 22050, 200}};
    for (const Case& c : cases) {
        AudioMixer m;
        NullAudioBackend o{m};
        m.Play(Mono(std::vector<float>(100, 0.5f), c.clipRate), Params(1, 0, false, c.pitch));
        auto s = o.Mix(400);
        int sounding = 0;
        while (sounding < 400 && s[2 * sounding] != 0)
            ++sounding;
        // One frame of tolerance covers how the last fractional position is handled.
        EXPECT_NEAR(sounding, c.framesUntilEnd, 1) << "pitch " << c.pitch << " rate " << c.clipRate;
    }
}

TEST_F(MixerTest, InterpolatesBetweenSamplesAtFractionalPositions) {
    mixer.Play(Mono({0.0f, 0.4f, 0.8f}), Params(1, 0, false, 0.5f));
    auto s = Mix(4);
    // At pitch 0.5 the read positions are 0, 0.5, 1 and 1.5, so odd output frames fall halfway
    // between two samples: (0 + 0.4) / 2 = 0.2.
    EXPECT_FLOAT_EQ(s[2], 0.2f);
    EXPECT_FLOAT_EQ(s[4], 0.4f);
    EXPECT_FLOAT_EQ(s[6], 0.6f);
}

TEST_F(MixerTest, VolumeChangeGlidesInsteadOfJumping) {
    const VoiceId v = mixer.Play(Mono(std::vector<float>(4000, 0.5f), 44100), Params(1, 0, true));
    Mix(8);
    // SetParams takes the whole parameter set, so loop has to be passed again along with the new
    // volume.
    mixer.SetParams(v, Params(0, 0, true));
    auto s = Mix(AudioMixer::kRampFrames * 2);
    EXPECT_GT(s[0], 0.45f);
    // The level falls strictly for kRampFrames and is then exactly zero, with no residue left by
    // the ramp.
    for (int i = 1; i < AudioMixer::kRampFrames; ++i)
        ASSERT_LT(s[2 * i], s[2 * (i - 1)]) << i;
    for (int i = AudioMixer::kRampFrames; i < AudioMixer::kRampFrames * 2; ++i)
        ASSERT_EQ(s[2 * i], 0.0f) << i;
}

TEST_F(MixerTest, MasterVolumeAndMute) {
    mixer.Play(Mono(std::vector<float>(44100, 0.5f)), Params(1, 0, true));
    mixer.SetMasterVolume(0.5f);
    // The master level ramps too, so a reading taken before kRampFrames have passed would catch it
    // on the way.
    Mix(AudioMixer::kRampFrames);  // let the level glide
    EXPECT_FLOAT_EQ(Mix(1)[0], 0.25f);
    mixer.SetMuted(true);
    EXPECT_TRUE(mixer.muted());
    Mix(AudioMixer::kRampFrames);
    EXPECT_EQ(Mix(1)[0], 0.0f);
    EXPECT_EQ(mixer.ActiveVoices(), 1) << "muting silences without stopping";
    mixer.SetMuted(false);
    Mix(AudioMixer::kRampFrames);
    // The master volume of 0.5 survives muting, so the level returns to 0.25 and not to 0.5.
    EXPECT_FLOAT_EQ(Mix(1)[0], 0.25f);
}

TEST_F(MixerTest, BadParametersAreClampedNotPropagated) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A NaN that leaked into the output would also fail the comparison with zero, since NaN equals
    // nothing.
    mixer.Play(Mono({0.5f, 0.5f}), Params(nan, nan, false, nan));
    for (float v : Mix(4))
        EXPECT_EQ(v, 0.0f);
    mixer.Play(Mono({0.5f, 0.5f}), Params(1, 7, false, -3));  // pan 7 = hard right
    auto s = Mix(1);
    EXPECT_EQ(s[0], 0.0f);
    EXPECT_FLOAT_EQ(s[1], 0.5f);
}

TEST_F(MixerTest, WhenAllVoicesAreBusyTheOldestOneShotMakesWay) {
    const VoiceId looping = mixer.Play(Mono(std::vector<float>(1000, 0.01f)), Params(1, 0, true));
    std::vector<VoiceId> ids;
    // Together with the loop this asks for one voice more than kMaxVoices. The last Play therefore
    // evicts ids[0], although the loop is older.
    for (int i = 0; i < AudioMixer::kMaxVoices; ++i)
        ids.push_back(mixer.Play(Mono(std::vector<float>(1000, 0.01f))));
    EXPECT_EQ(mixer.ActiveVoices(), AudioMixer::kMaxVoices);
    EXPECT_TRUE(mixer.IsPlaying(looping)) << "a looping sound outlives one-shots";
    EXPECT_FALSE(mixer.IsPlaying(ids[0]));
    EXPECT_TRUE(mixer.IsPlaying(ids[1]));
    EXPECT_TRUE(mixer.IsPlaying(ids.back()));
}

TEST_F(MixerTest, StopAllSilencesEverything) {
    for (int i = 0; i < 5; ++i)
        mixer.Play(Mono(std::vector<float>(1000, 0.1f)), Params(1, 0, true));
    mixer.StopAll();
    out.Advance(0.05f);
    EXPECT_EQ(mixer.ActiveVoices(), 0);
    EXPECT_EQ(Mix(1)[0], 0.0f);
}

}  // namespace
