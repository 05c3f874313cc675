#pragma once
// Plays the interface and game sounds on a source of its own, when sound is switched on.
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "game/base/scene_singleton.h"

class AudioManager : public SceneSingleton<AudioManager> {
    ENGINE_COMPONENT(AudioManager)
public:
    engine::Handle<engine::AudioSource> bgAudioSource;
    engine::Handle<engine::AudioSource> normalAudioSource;

    void Awake() override;
    // A one-shot sound ("buttonClick", "warning"); a new one replaces the one playing.
    void PlayNormalSound(const std::string& soundName);
    // The clip at "Audios/" + name, or null (logged once by the loader).
    engine::AudioClipPtr LoadSound(const std::string& soundsName);
    void PlaySound(engine::AudioSource* audioSource, engine::AudioClipPtr clip, float volume,
                   bool loop);
};
