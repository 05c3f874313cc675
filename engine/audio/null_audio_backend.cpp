/*
 * Renders mixer audio on request into one reused buffer. Advance goes through Mix as well, so it
 * overwrites any span returned earlier.
 */
#include "engine/audio/null_audio_backend.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::span<const float> NullAudioBackend::Mix(int frames) {
    frames = std::max(frames, 0);
    buffer_.resize(static_cast<size_t>(frames) * AudioMixer::kChannels);
    mixer_.Mix(buffer_.data(), frames);
    return buffer_;
}

void NullAudioBackend::Advance(float seconds) {
    if (!(seconds > 0)) return;
    constexpr int kBlock = 1024;
    // One second at 44100 Hz becomes 43 blocks of 1024 frames and one of 68.
    long left = std::lround(static_cast<double>(seconds) * mixer_.sampleRate());
    while (left > 0) {
        const int n = static_cast<int>(std::min<long>(left, kBlock));
        Mix(n);
        left -= n;
    }
}

}  // namespace engine
