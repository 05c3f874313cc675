#pragma once
// Plays the mixer through SDL's default output device. SDL converts from the mixer's float
// stereo to whatever the device wants; its audio thread pulls each buffer from AudioMixer::Mix.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/audio_mixer.h"

namespace engine {

class SdlAudioBackend {
public:
    static constexpr int kDefaultBufferFrames = 512;  // about 12 ms at 44.1 kHz

    // Null, with one log line, when SDL has no audio driver or device.
    static std::unique_ptr<SdlAudioBackend> Open(AudioMixer& mixer,
                                                 int bufferFrames = kDefaultBufferFrames);
    // Closes the device; its thread no longer touches the mixer once this returns.
    ~SdlAudioBackend();
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    const std::string& driver() const { return driver_; }
    void SetPaused(bool paused);

private:
    SdlAudioBackend(AudioMixer& mixer) : mixer_(mixer) {}
    static void Callback(void* user, uint8_t* stream, int bytes);

    AudioMixer& mixer_;
    uint32_t device_ = 0;
    std::string driver_;
};

}  // namespace engine
