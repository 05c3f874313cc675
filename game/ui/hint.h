#pragma once
// The floating gold hint ("+" and the amount) the HUD clones for every award; setting its
// amount is where the run's collected gold is counted.
#include "game/base/base_behaviour.h"

class Hint : public BaseBehaviour {
    ENGINE_COMPONENT(Hint)
public:
    engine::Handle<engine::SceneObject> HintText;
    engine::Handle<engine::SceneObject> GoldImage;

    void Awake() override;
    void SetHintTxt(int value);
};
