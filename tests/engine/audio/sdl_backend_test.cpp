/*
 * Exercises the real SDL output path with SDL's dummy driver, so no sound hardware is needed. Here
 * the device's own thread pulls the mixer, so tests cannot step time and instead poll the mixer's
 * counters until something happens. They cover opening, pulling, closing and a failed open.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/sdl_audio_backend.h"
#include "engine/core/log.h"

using namespace engine;

namespace {

// Waits (generously: machines are shared) for the device thread to get somewhere.
template <class F>
bool Eventually(F done) {
    // steady_clock does not jump when the system time is changed. Passing the deadline returns
    // false, so a stuck device fails the test instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class SdlBackendTest : public ::testing::Test {
protected:
    // SDL reads the variable when audio is opened, so it is set before each test. The final 1
    // overwrites a value left by an earlier test.
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
};

TEST_F(SdlBackendTest, OpensTheDummyDeviceAndPullsTheMixer) {
    // Declared before the device so that it outlives the thread that mixes from it.
    AudioMixer mixer;
    auto device = SdlAudioBackend::Open(mixer);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->driver(), "dummy");
    EXPECT_TRUE(Eventually([&] { return mixer.framesMixed() > 0; }));

    // A short one-shot runs to its end on the device's thread and frees its voice.
    const VoiceId v =
        mixer.Play(AudioClip::FromSamples("blip", 1, 44100, std::vector<float>(441, 0.3f)));
    EXPECT_TRUE(Eventually([&] { return !mixer.IsPlaying(v) && mixer.ActiveVoices() == 0; }));
    device.reset();
    // Read after the close, so any later growth would mean a callback is still running.
    const uint64_t after = mixer.framesMixed();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(mixer.framesMixed(), after) << "closed means the callback no longer runs";
}

TEST_F(SdlBackendTest, SharedOutputOpensOnceAndCloses) {
    ASSERT_TRUE(Audio::OpenDevice());
    EXPECT_TRUE(Audio::OpenDevice());
    EXPECT_TRUE(Audio::DeviceOpen());
    // The shared mixer may already have mixed frames, so progress is measured from here and not
    // from zero.
    const uint64_t before = Audio::Mixer().framesMixed();
    EXPECT_TRUE(Eventually([&] { return Audio::Mixer().framesMixed() > before; }));
    Audio::CloseDevice();
    EXPECT_FALSE(Audio::DeviceOpen());
}

TEST_F(SdlBackendTest, UnknownDriverFailsWithOneLogLine) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    AudioMixer mixer;
    std::vector<std::string> lines;
    {
        // The scope ends the capture before the assertions run, so the lines are copied out first.
        LogCapture log;
        EXPECT_EQ(SdlAudioBackend::Open(mixer), nullptr);
        lines = log.Lines();
    }
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Audio device unavailable"), std::string::npos);
}

}  // namespace
