/*
 * Plays clips through two sources that Awake puts on one child object. A sound name becomes a clip
 * in LoadSound, and PlaySound then sets up the source and starts it.
 */
#include "game/game_flow/audio_manager.h"

#include "engine/core/scene.h"
#include "game/base/res_manager.h"
#include "game/data/data_manager.h"

void AudioManager::Awake() {
    SceneSingleton<AudioManager>::Awake();
    // A component already marked for destruction must not create sources.
    if (isDestroying()) return;
    engine::SceneObject* holder = scene().CreateObject("AudioSources", &transform());
    bgAudioSource = holder->AddComponent<engine::AudioSource>();
    normalAudioSource = holder->AddComponent<engine::AudioSource>();
}

void AudioManager::PlayNormalSound(const std::string& soundName) {
    DataManager* data = DataManager::Instance();
    // Only the stored value 1 counts as on; a missing data manager also means silence.
    if (!data || data->AudioOpen() != 1) return;
    PlaySound(normalAudioSource.Get(), LoadSound(soundName), 1.0f, false);
}

engine::AudioClipPtr AudioManager::LoadSound(const std::string& soundsName) {
    return ResManager::Clip("Audios/" + soundsName);
}

void AudioManager::PlaySound(engine::AudioSource* audioSource, engine::AudioClipPtr clip,
                             float volume, bool loop) {
    if (!audioSource) return;
    audioSource->SetClip(std::move(clip));
    audioSource->volume = volume;
    audioSource->loop = loop;
    audioSource->Play();
}
