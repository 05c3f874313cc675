#pragma once
// The ears of the scene (usually on the camera). Sources with a spatial blend above 0 are panned
// and attenuated relative to the most recently enabled listener; without one they play flat.
#include "engine/core/component.h"

namespace engine {

class AudioListener : public Component {
    ENGINE_COMPONENT(AudioListener)
public:
    // The listener in charge, or null.
    static AudioListener* Main();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
