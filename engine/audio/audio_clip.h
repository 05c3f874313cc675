#pragma once
// A decoded sound: interleaved float samples in [-1, 1], mono or stereo. Clips are immutable once
// made and shared between every voice that plays them.
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    // Null when channels is not 1 or 2, the rate is not positive or there are no whole frames.
    static std::shared_ptr<const AudioClip> FromSamples(std::string name, int channels,
                                                        int sampleRate, std::vector<float> samples);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    int frames() const { return frames_; }
    float length() const { return static_cast<float>(frames_) / static_cast<float>(sampleRate_); }
    const std::vector<float>& samples() const { return samples_; }

private:
    AudioClip() = default;
    std::string name_;
    int channels_ = 1;
    int sampleRate_ = 44100;
    int frames_ = 0;
    std::vector<float> samples_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
