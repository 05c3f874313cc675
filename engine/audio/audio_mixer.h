#pragma once
// Mixes the voices that are sounding into one interleaved stereo float stream.
//
// Threads: the main thread calls Play/Stop/SetParams on its main thread; the output device calls
// Mix on its own thread. Both sides take one mutex for a short time (Mix holds it while it renders
// one device buffer, a few tens of microseconds). Mix never allocates or frees: a voice that ends
// only marks its slot done, and the clip it held is released by the main thread when the slot
// is reused.
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

#include "engine/audio/audio_clip.h"
#include "engine/audio/limiter.h"

namespace engine {

// Identifies one playback; stays valid (and reads as not playing) after the voice ends.
using VoiceId = uint64_t;
inline constexpr VoiceId kNoVoice = 0;

struct VoiceParams {
    float volume = 1;  // linear gain, 0..4
    float pitch = 1;   // playback speed, 0.05..8 (2 = an octave up, and half as long)
    float pan = 0;     // -1 left .. 0 centre .. 1 right (balance: the centre is unity on both)
    bool loop = false;
};

class AudioMixer {
public:
    static constexpr int kDefaultSampleRate = 44100;
    static constexpr int kChannels = 2;
    static constexpr int kMaxVoices = 64;
    // Gain changes glide over this many frames so volume steps do not click.
    static constexpr int kRampFrames = 128;
    // A stopped voice fades out over about 4 ms instead of cutting mid-waveform.
    static constexpr float kStopFadeSeconds = 0.004f;

    explicit AudioMixer(int sampleRate = kDefaultSampleRate);
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    int sampleRate() const { return sampleRate_; }

    // Starts the clip from its beginning; kNoVoice for a null clip. When every voice is busy the
    // oldest one-shot (or, failing that, the oldest voice) gives up its slot.
    VoiceId Play(AudioClipPtr clip, const VoiceParams& params = {});
    // Fire and forget: plays to the end once and frees its voice.
    void PlayOneShot(AudioClipPtr clip, float volume = 1);
    // Fades the voice out and frees it; unknown or ended ids are ignored.
    void Stop(VoiceId voice);
    void StopAll();
    // Changes a sounding voice; the new gain glides in over kRampFrames.
    void SetParams(VoiceId voice, const VoiceParams& params);
    // True from Play until the voice ends or Stop is called.
    bool IsPlaying(VoiceId voice) const;
    // Voices still producing sound, fading ones included.
    int ActiveVoices() const;

    // The sound on/off switch and overall level; both glide like voice gains.
    void SetMasterVolume(float volume);
    float masterVolume() const;
    void SetMuted(bool muted);
    bool muted() const;

    // Device side: writes `frames` interleaved stereo frames (overwriting `out`). Never
    // allocates; the output never leaves [-1, 1].
    void Mix(float* out, int frames);
    // Frames rendered so far (lets a caller see that a device is pulling audio).
    uint64_t framesMixed() const { return framesMixed_.load(std::memory_order_relaxed); }

private:
    enum class State : uint8_t { Free, Playing, Stopping, Done };
    struct Voice {
        AudioClipPtr clip;  // owned here, released only on the main thread
        State state = State::Free;
        uint32_t generation = 0;
        uint64_t startOrder = 0;
        double position = 0;  // in clip frames
        VoiceParams params;
        float gainL = 0, gainR = 0;  // gains applied at the end of the last block
        float fade = 1;              // 1 while playing, falls to 0 while stopping
    };

    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;
    int TakeSlot();
    void MixVoice(Voice& v, float* out, int frames);
    void TargetGains(const VoiceParams& p, float& left, float& right) const;

    const int sampleRate_;
    const float fadeStep_;
    mutable std::mutex mutex_;
    std::array<Voice, kMaxVoices> voices_;
    uint64_t nextOrder_ = 1;
    float masterVolume_ = 1;
    bool muted_ = false;
    float masterGain_ = 1;  // applied at the end of the last block
    SoftLimiter limiter_;
    std::atomic<uint64_t> framesMixed_{0};
};

}  // namespace engine
