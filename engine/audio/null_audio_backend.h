#pragma once
// Headless output: nothing plays by itself; each Mix call renders the next frames of the mixer
// on the caller's thread, so tests and servers can pull audio and inspect it.
#include <span>
#include <vector>

#include "engine/audio/audio_mixer.h"

namespace engine {

class NullAudioBackend {
public:
    explicit NullAudioBackend(AudioMixer& mixer) : mixer_(mixer) {}

    // Interleaved stereo frames; valid until the next call.
    std::span<const float> Mix(int frames);
    // Renders and discards `seconds` of audio (voices advance and one-shots end).
    void Advance(float seconds);

private:
    AudioMixer& mixer_;
    std::vector<float> buffer_;
};

}  // namespace engine
