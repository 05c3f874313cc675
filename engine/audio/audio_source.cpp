/*
 * Turns a component's fields into mixer voices. Play starts one tracked voice; LateUpdate
 * recomputes that voice's parameters and sends them only when they differ from the last set sent.
 * One-shots go to a separate list and keep the parameters they started with. Both kinds take their
 * volume and pan from CurrentParams, and Stop, which disabling and destroying also call, silences
 * both.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio.h"
#include "engine/audio/audio_clips.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/frame_profile.h"
#include "engine/core/transform.h"

namespace engine {
namespace {

// A sound hard to one side still reaches the other ear a little, as it would in a room.
constexpr float kSpatialPanWidth = 0.8f;

bool SameParams(const VoiceParams& a, const VoiceParams& b) {
    return a.volume == b.volume && a.pitch == b.pitch && a.pan == b.pan && a.loop == b.loop;
}

}  // namespace

void AudioSource::Reflect(FieldVisitor& v) {
    v.Field("clip", clip);
    v.Field("volume", volume);
    v.Field("pitch", pitch);
    v.Field("pan", pan);
    v.Field("loop", loop);
    v.Field("playOnAwake", playOnAwake);
    v.Field("spatialBlend", spatialBlend);
    v.Field("minDistance", minDistance);
    v.Field("maxDistance", maxDistance);
}

// Resolves lazily by comparing the path with the one last resolved, so a clip field written
// directly is noticed at the next call. A null result is remembered too, and no new load is tried
// until the path changes.
AudioClipPtr AudioSource::GetClip() {
    if (clip != clipAssetPath_) {
        clipAsset_ = clip.empty() ? nullptr : AudioClips::Load(clip);
        clipAssetPath_ = clip;
    }
    return clipAsset_;
}

void AudioSource::SetClip(AudioClipPtr clipAsset) {
    clipAsset_ = std::move(clipAsset);
    clip = clipAsset_ ? clipAsset_->name() : std::string();
    // Marks the path as already resolved; otherwise GetClip would replace the given object with
    // whatever loads under its name.
    clipAssetPath_ = clip;
}

VoiceParams AudioSource::CurrentParams() const {
    VoiceParams p{volume, pitch, pan, loop};
    const AudioListener* listener = AudioListener::Main();
    const float blend = Clamp01(spatialBlend);
    if (blend <= 0 || !listener) return p;
    const Transform& ears = listener->transform();
    const Vec3 offset = transform().position() - ears.position();
    const float distance = offset.Magnitude();
    // The floor of 0.01 keeps the division below away from zero, and raising farthest to nearest
    // keeps the clamp bounds in order.
    const float nearest = std::max(minDistance, 0.01f);
    const float farthest = std::max(maxDistance, nearest);
    // Inverse-distance fall-off: with distances 1 and 50, a source 4 away gets 0.25, and beyond 50
    // it stays at 0.02.
    const float falloff = nearest / std::clamp(distance, nearest, farthest);
    // The sideways part of the direction, from -0.8 to 0.8; a source at the listener's own
    // position has no direction and sits in the centre.
    const float side =
        distance > 1e-4f ? Dot(offset / distance, ears.right()) * kSpatialPanWidth : 0.0f;
    // The blend weakens the fall-off: 0.25 at blend 0.5 gives a factor of 0.625.
    p.volume *= Lerp(1.0f, falloff, blend);
    p.pan = std::clamp(Lerp(pan, side, blend), -1.0f, 1.0f);
    return p;
}

void AudioSource::Play() {
    PhaseScope phase(FramePhase::Audio);
    if (!isActiveAndEnabled()) return;
    AudioMixer& mixer = Audio::Mixer();
    // The old voice goes before the clip is looked up, so a source whose clip has since been
    // cleared falls silent.
    mixer.Stop(voice_);
    voice_ = kNoVoice;
    AudioClipPtr c = GetClip();
    if (!c) return;
    sent_ = CurrentParams();
    voice_ = mixer.Play(std::move(c), sent_);
}

void AudioSource::PlayOneShot(AudioClipPtr clipAsset, float volumeScale) {
    PhaseScope phase(FramePhase::Audio);
    if (!clipAsset || !isActiveAndEnabled()) return;
    // Pruning here bounds the list by the voices still sounding, not by the shots ever fired.
    ForgetEndedOneShots();
    VoiceParams p = CurrentParams();
    p.volume *= volumeScale;
    p.loop = false;
    const VoiceId id = Audio::Mixer().Play(std::move(clipAsset), p);
    if (id != kNoVoice) oneShots_.push_back(id);
}

void AudioSource::PlayOneShot() {
    PlayOneShot(GetClip());
}

void AudioSource::Stop() {
    AudioMixer& mixer = Audio::Mixer();
    mixer.Stop(voice_);
    voice_ = kNoVoice;
    for (VoiceId id : oneShots_)
        mixer.Stop(id);
    oneShots_.clear();
}

bool AudioSource::isPlaying() const {
    return voice_ != kNoVoice && Audio::Mixer().IsPlaying(voice_);
}

void AudioSource::ForgetEndedOneShots() {
    AudioMixer& mixer = Audio::Mixer();
    std::erase_if(oneShots_, [&](VoiceId id) { return !mixer.IsPlaying(id); });
}

void AudioSource::Awake() {
    GetClip();  // load now rather than on the first shot, so playing never stalls a frame
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

void AudioSource::LateUpdate() {
    if (voice_ == kNoVoice) return;
    PhaseScope phase(FramePhase::Audio);
    AudioMixer& mixer = Audio::Mixer();
    // A clip that ran out gives up its id here, so later frames leave at the first test.
    if (!mixer.IsPlaying(voice_)) {
        voice_ = kNoVoice;
        return;
    }
    // Fields may be changed directly; the voice follows (and a positioned source follows its
    // object and the listener).
    const VoiceParams now = CurrentParams();
    if (!SameParams(now, sent_)) {
        sent_ = now;
        mixer.SetParams(voice_, now);
    }
}

}  // namespace engine
