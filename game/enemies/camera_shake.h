#pragma once
// Shakes the virtual cameras that listen for impulses, with a sound. Bosses add one to
// themselves and call Shake on their stomps and hammer blows.
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/camera/camera_impulse.h"
#include "engine/core/handle.h"
#include "game/base/base_behaviour.h"

class CameraShake : public BaseBehaviour {
    ENGINE_COMPONENT(CameraShake)
public:
    static constexpr const char* kShakeClip = "Audios/gaintFoot";
    static constexpr const char* kRawSignal = "SignalSource/Raw Signal";

    engine::Handle<engine::AudioSource> shakeAS;
    engine::Handle<engine::CameraImpulseSource> impulseSource;

    void Awake() override;
    void Shake();
    void SetShakeAudio(engine::AudioClipPtr clip);
    void SetShakeRawSignal(const engine::ShakeSignal& signal);

    // The signal at a resource path ("<path>.json"); the engine's default shake, with one log
    // line, when the file is missing or malformed.
    static engine::ShakeSignal LoadSignal(const std::string& path);
};
