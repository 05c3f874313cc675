#pragma once
// Starts the publisher SDK in the loading scene and marks it ready when it says so.
#include "engine/core/component.h"

class SdkLaunch : public engine::Component {
    ENGINE_COMPONENT(SdkLaunch)
public:
    void Awake() override;
    void OnSdkReadyEvent();
};
