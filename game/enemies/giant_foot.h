#pragma once
// A companion of a big character: on its stomps and hammer blows (animation events) the camera
// shakes and, with sound on, a stomp plays, while the enemy it belongs to lives.
#include <string_view>

#include "engine/audio/audio_source.h"
#include "engine/camera/camera_impulse.h"
#include "engine/core/handle.h"
#include "game/base/base_behaviour.h"

class GiantFoot : public BaseBehaviour {
    ENGINE_COMPONENT(GiantFoot)
public:
    engine::Handle<engine::AudioSource> footAS;
    engine::Handle<engine::CameraImpulseSource> impulseSource;

    void Awake() override;
    bool OnMessage(std::string_view name, std::string_view argument) override;
    void OnAnimationEvent(std::string_view eventName);
};
