/*
 * Plays clips through a fixed array of voices and sums them into stereo blocks. Play takes a slot
 * and returns an id built from slot and generation, which Stop, SetParams and IsPlaying resolve
 * through Find. Mix renders each sounding voice with MixVoice, then applies the master gain and
 * the limiter. A voice goes from Playing, perhaps through Stopping, to Done, and TakeSlot makes it
 * Free again. Find, TakeSlot and MixVoice take no lock themselves, so callers must hold the mutex.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// The finite check comes first because clamp would let NaN through. A volume that is not finite
// becomes 0, so it silences the voice.
float Sane(float v, float lo, float hi, float fallback) {
    return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}

VoiceParams Sanitized(const VoiceParams& p) {
    return {Sane(p.volume, 0, 4, 0), Sane(p.pitch, 0.05f, 8, 1), Sane(p.pan, -1, 1, 0), p.loop};
}

// Ids store the slot plus one. A low half of 0 wraps to 0xffffffff here, which Find rejects as out
// of range.
uint32_t SlotOf(VoiceId id) {
    return static_cast<uint32_t>(id & 0xffffffffu) - 1;
}
uint32_t GenerationOf(VoiceId id) {
    return static_cast<uint32_t>(id >> 32);
}

}  // namespace

// The fade step and the limiter read sampleRate_, so it must stay declared before them. At 44100
// Hz a stop fade lasts 0.004 * 44100, about 176 frames.
AudioMixer::AudioMixer(int sampleRate)
    : sampleRate_(sampleRate > 0 ? sampleRate : kDefaultSampleRate),
      fadeStep_(1.0f / (kStopFadeSeconds * static_cast<float>(sampleRate_))),
      limiter_(sampleRate_) {}

AudioMixer::Voice* AudioMixer::Find(VoiceId id) {
    const uint32_t slot = SlotOf(id);
    if (id == kNoVoice || slot >= voices_.size()) return nullptr;
    Voice& v = voices_[slot];
    // A reused slot has a newer generation, so an old id cannot reach the sound that replaced its
    // own.
    if (v.generation != GenerationOf(id)) return nullptr;
    return &v;
}

const AudioMixer::Voice* AudioMixer::Find(VoiceId id) const {
    return const_cast<AudioMixer*>(this)->Find(id);
}

int AudioMixer::TakeSlot() {
    int best = -1;
    // Runs through all slots even after finding a free one, so that each finished clip is
    // released.
    for (int i = 0; i < kMaxVoices; ++i) {
        Voice& v = voices_[static_cast<size_t>(i)];
        if (v.state == State::Done) {
            v.clip.reset();  // the device is done with it; free it here, not on its thread
            v.state = State::Free;
        }
        if (v.state == State::Free && best < 0) best = i;
    }
    if (best >= 0) return best;
    // Every voice is sounding: the oldest one-shot makes way, else the oldest voice.
    auto older = [&](int a, int b) {
        const Voice& va = voices_[static_cast<size_t>(a)];
        const Voice& vb = voices_[static_cast<size_t>(b)];
        // Looping outranks age: a one-shot started ninth gives way before a loop started first.
        if (va.params.loop != vb.params.loop) return !va.params.loop;
        return va.startOrder < vb.startOrder;
    };
    best = 0;
    for (int i = 1; i < kMaxVoices; ++i)
        if (older(i, best)) best = i;
    return best;
}

// Pan only lowers the opposite side: volume 1 with pan 0.5 gives left 0.5 and right 1.
void AudioMixer::TargetGains(const VoiceParams& p, float& left, float& right) const {
    left = p.volume * (p.pan > 0 ? 1 - p.pan : 1);
    right = p.volume * (p.pan < 0 ? 1 + p.pan : 1);
}

VoiceId AudioMixer::Play(AudioClipPtr clip, const VoiceParams& params) {
    if (!clip || clip->frames() == 0) return kNoVoice;
    std::lock_guard lock(mutex_);
    const int slot = TakeSlot();
    Voice& v = voices_[static_cast<size_t>(slot)];
    v.clip = std::move(clip);
    v.state = State::Playing;
    // Wraps from 0xffffffff to 1, leaving generation 0 to slots that have never played.
    v.generation = v.generation + 1 == 0 ? 1 : v.generation + 1;
    v.startOrder = nextOrder_++;
    v.position = 0;
    v.params = Sanitized(params);
    TargetGains(v.params, v.gainL, v.gainR);  // starts at full level: the clip starts at zero
    v.fade = 1;
    return (static_cast<VoiceId>(v.generation) << 32) | static_cast<VoiceId>(slot + 1);
}

void AudioMixer::PlayOneShot(AudioClipPtr clip, float volume) {
    VoiceParams p;
    p.volume = volume;
    Play(std::move(clip), p);
}

// Only marks the voice, so IsPlaying turns false at once; the fade itself advances as Mix runs.
void AudioMixer::Stop(VoiceId voice) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(voice); v && v->state == State::Playing) v->state = State::Stopping;
}

void AudioMixer::StopAll() {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_)
        if (v.state == State::Playing) v.state = State::Stopping;
}

void AudioMixer::SetParams(VoiceId voice, const VoiceParams& params) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(voice); v && v->state == State::Playing) v->params = Sanitized(params);
}

bool AudioMixer::IsPlaying(VoiceId voice) const {
    std::lock_guard lock(mutex_);
    const Voice* v = Find(voice);
    return v && v->state == State::Playing;
}

int AudioMixer::ActiveVoices() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) {
        return v.state == State::Playing || v.state == State::Stopping;
    }));
}

void AudioMixer::SetMasterVolume(float volume) {
    std::lock_guard lock(mutex_);
    masterVolume_ = Sane(volume, 0, 4, 0);
}

float AudioMixer::masterVolume() const {
    std::lock_guard lock(mutex_);
    return masterVolume_;
}

void AudioMixer::SetMuted(bool muted) {
    std::lock_guard lock(mutex_);
    muted_ = muted;
}

bool AudioMixer::muted() const {
    std::lock_guard lock(mutex_);
    return muted_;
}

void AudioMixer::Mix(float* out, int frames) {
    if (!out || frames <= 0) return;
    // MixVoice adds to the buffer, so it has to start at zero.
    std::fill(out, out + static_cast<size_t>(frames) * kChannels, 0.0f);
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
        if (v.state == State::Playing || v.state == State::Stopping) MixVoice(v, out, frames);
    }
    // Master gain glides to its target over the first frames of the block.
    const float target = muted_ ? 0.0f : masterVolume_;
    const int ramp = std::min(frames, kRampFrames);
    const float step = (target - masterGain_) / static_cast<float>(ramp);
    float g = masterGain_;
    for (int i = 0; i < frames; ++i) {
        // The last ramp frame takes the target itself, so rounding in the added steps leaves no
        // error.
        if (i < ramp) g = i == ramp - 1 ? target : g + step;
        out[2 * i] *= g;
        out[2 * i + 1] *= g;
    }
    masterGain_ = target;
    // Runs after the sum and master gain, either of which can push samples past 1.
    limiter_.Process(out, frames);
    framesMixed_.fetch_add(static_cast<uint64_t>(frames), std::memory_order_relaxed);
}

void AudioMixer::MixVoice(Voice& v, float* out, int frames) {
    const AudioClip& clip = *v.clip;
    const float* s = clip.samples().data();
    const long n = clip.frames();
    const bool stereo = clip.channels() == 2;
    const bool loop = v.params.loop;
    const bool stopping = v.state == State::Stopping;
    // Clip frames per output frame: a 22050 Hz clip at pitch 1 in a 44100 Hz mixer advances 0.5.
    const double step = static_cast<double>(v.params.pitch) * clip.sampleRate() / sampleRate_;

    float targetL, targetR;
    TargetGains(v.params, targetL, targetR);
    const int ramp = std::min(frames, kRampFrames);
    const float dl = (targetL - v.gainL) / static_cast<float>(ramp);
    const float dr = (targetR - v.gainR) / static_cast<float>(ramp);
    float gl = v.gainL, gr = v.gainR;
    float fade = v.fade;
    double pos = v.position;
    bool ended = false;

    for (int i = 0; i < frames; ++i) {
        if (i < ramp) {
            gl = i == ramp - 1 ? targetL : gl + dl;
            gr = i == ramp - 1 ? targetR : gr + dr;
        }
        const long i0 = static_cast<long>(pos);
        const float frac = static_cast<float>(pos - static_cast<double>(i0));
        long i1 = i0 + 1;
        // A loop blends its last frame into its first instead.
        if (i1 >= n) i1 = loop ? 0 : -1;  // past the end of a one-shot is silence
        float l, r;
        if (stereo) {
            const float l0 = s[2 * i0], r0 = s[2 * i0 + 1];
            const float l1 = i1 < 0 ? 0 : s[2 * i1], r1 = i1 < 0 ? 0 : s[2 * i1 + 1];
            l = l0 + (l1 - l0) * frac;
            r = r0 + (r1 - r0) * frac;
        } else {
            const float a = s[i0], b = i1 < 0 ? 0 : s[i1];
            l = r = a + (b - a) * frac;
        }
        out[2 * i] += l * gl * fade;
        out[2 * i + 1] += r * gr * fade;
        if (stopping) {
            fade -= fadeStep_;
            if (fade <= 0) {
                ended = true;
                break;
            }
        }
        pos += step;
        if (pos >= static_cast<double>(n)) {
            if (!loop) {
                ended = true;
                break;
            }
            // Keeps the overshoot so the loop stays in time: with 100 frames, 101.5 becomes 1.5. A
            // step can be longer than a short clip, so one subtraction might not be enough; the
            // position must be below n for the reads above.
            pos = std::fmod(pos, static_cast<double>(n));
        }
    }
    // Saved so the next block continues from the same gain, position and fade without a jump.
    v.gainL = gl;
    v.gainR = gr;
    v.position = pos;
    v.fade = fade;
    if (ended) v.state = State::Done;
}

}  // namespace engine
