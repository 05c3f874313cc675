/*
 * Turns raw interleaved samples into an immutable shared clip, or null when they do not hold one
 * whole frame.
 */
#include "engine/audio/audio_clip.h"

namespace engine {

AudioClipPtr AudioClip::FromSamples(std::string name, int channels, int sampleRate,
                                    std::vector<float> samples) {
    if (channels < 1 || channels > 2 || sampleRate <= 0) return nullptr;
    const size_t frames = samples.size() / static_cast<size_t>(channels);
    // The upper limit is the largest 32-bit int, so the cast into frames_ below cannot overflow.
    if (frames == 0 || frames > 0x7fffffff) return nullptr;
    samples.resize(frames * static_cast<size_t>(channels));  // drop a torn last frame
    auto clip = std::shared_ptr<AudioClip>(new AudioClip());
    clip->name_ = std::move(name);
    clip->channels_ = channels;
    clip->sampleRate_ = sampleRate;
    clip->frames_ = static_cast<int>(frames);
    clip->samples_ = std::move(samples);
    return clip;
}

}  // namespace engine
