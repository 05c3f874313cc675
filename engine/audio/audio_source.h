#pragma once
// Plays a clip from a scene object. The clip is named by resource path ("Audios/click",
// found through AudioClips) or set directly. Disabling or destroying the source silences
// everything it started.
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/component.h"

namespace engine {

class AudioSource : public Component {
    ENGINE_COMPONENT(AudioSource)
public:
    std::string clip;  // resource path of the clip
    float volume = 1;  // 0..1 (up to 4 boosts)
    float pitch = 1;   // playback speed
    float pan = 0;     // -1 left .. 1 right
    bool loop = false;
    bool playOnAwake = true;  // plays each time the source becomes enabled, when it has a clip
    // 0 = flat (interface sounds), 1 = fully positioned relative to the AudioListener.
    float spatialBlend = 0;
    float minDistance = 1;   // full volume inside this distance
    float maxDistance = 50;  // no further fall-off beyond this distance

    void Reflect(FieldVisitor& v) override;

    // The clip the source plays: the one set, else the one `clip` names (loaded on demand).
    AudioClipPtr GetClip();
    // Sets the clip object; `clip` takes its name so copies of the object find it again.
    void SetClip(AudioClipPtr clipAsset);

    // Starts the clip from the beginning, cutting what Play started before. Does nothing while
    // the source is disabled or has no clip.
    void Play();
    // Plays a clip over whatever is sounding, once, at volume x volumeScale. The no-argument
    // form plays the source's own clip that way.
    void PlayOneShot(AudioClipPtr clipAsset, float volumeScale = 1);
    void PlayOneShot();
    // Silences Play's sound and every one-shot of this source.
    void Stop();
    // Whether the sound started by Play is still sounding (one-shots do not count).
    bool isPlaying() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    VoiceParams CurrentParams() const;
    void ForgetEndedOneShots();

    AudioClipPtr clipAsset_;
    std::string clipAssetPath_;  // the `clip` value clipAsset_ was resolved from
    VoiceId voice_ = kNoVoice;
    VoiceParams sent_;
    std::vector<VoiceId> oneShots_;
};

}  // namespace engine
