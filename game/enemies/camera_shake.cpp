/*
 * Gives its object a sound source and a camera impulse source in Awake, and fires both from Shake.
 * The setters swap the clip or the signal on those same sources, so they take effect only after
 * Awake has made them.
 */
#include "game/enemies/camera_shake.h"

#include <fstream>
#include <sstream>

#include "engine/audio/audio_source.h"
#include "engine/core/asset_paths.h"
#include "engine/core/log.h"
#include "game/data/data_manager.h"

engine::ShakeSignal CameraShake::LoadSignal(const std::string& path) {
    const std::string file = path + ".json";
    std::ifstream in(engine::AssetPath(file));
    if (!in) {
        engine::Log("CameraShake: no shake signal \"" + file + "\"; using the default shake");
        return engine::ShakeSignal::Default();
    }
    std::stringstream text;
    text << in.rdbuf();
    engine::ShakeSignal signal = engine::ShakeSignal::FromJson(file, text.str());
    // A signal with neither position nor roll data would move nothing, so the default replaces it.
    if (signal.position.empty() && signal.roll.empty()) return engine::ShakeSignal::Default();
    return signal;
}

void CameraShake::Awake() {
    BaseBehaviour::Awake();
    auto* source = sceneObject().AddComponent<engine::AudioSource>();
    // Keeps the sound silent until Shake plays it.
    source->playOnAwake = false;
    source->clip = kShakeClip;
    shakeAS = source;
    auto* impulse = sceneObject().AddComponent<engine::CameraImpulseSource>();
    impulse->signal = LoadSignal(kRawSignal);
    impulse->SetEnabled(false);  // armed only when a shake is wanted
    impulseSource = impulse;
}

// Motion and sound are independent: the camera shakes even when the sound is off. The impulse
// source must be enabled before it generates, and it stays enabled afterwards.
void CameraShake::Shake() {
    if (engine::CameraImpulseSource* impulse = impulseSource.Get()) {
        impulse->SetEnabled(true);
        impulse->GenerateImpulse();
    }
    DataManager* data = DataManager::Instance();
    // Without a data manager there is no sound setting to read, so the shake is silent.
    if (data && data->AudioOpen() == 1) {
        if (engine::AudioSource* source = shakeAS.Get()) source->Play();
    }
}

void CameraShake::SetShakeAudio(engine::AudioClipPtr clip) {
    if (engine::AudioSource* source = shakeAS.Get()) source->SetClip(std::move(clip));
}

void CameraShake::SetShakeRawSignal(const engine::ShakeSignal& signal) {
    if (engine::CameraImpulseSource* impulse = impulseSource.Get()) impulse->signal = signal;
}
