#pragma once
// The process-wide mixer that every AudioSource plays through, and the sound card it feeds.
// Without an open device nothing pulls audio (headless runs and tests drive a NullAudioBackend
// over Audio::Mixer() instead).
#include "engine/audio/audio_mixer.h"

namespace engine {

class Audio {
public:
    static AudioMixer& Mixer();
    // Starts output through SDL. False, with one log line, when no device opens; the program then
    // runs silently. Opening twice keeps the first device.
    static bool OpenDevice();
    static void CloseDevice();
    static bool DeviceOpen();
};

}  // namespace engine
