#pragma once
// Removes its object after a delay, or as soon as it leaves a box of world positions. A bound
// left unset (not-a-number) does not count.
#include <limits>

#include "game/base/base_behaviour.h"

class AutoDestroy : public BaseBehaviour {
    ENGINE_COMPONENT(AutoDestroy)
public:
    static constexpr float kUnset = std::numeric_limits<float>::quiet_NaN();
    float delay = 0;
    float minX = kUnset, minY = kUnset, minZ = kUnset;
    float maxX = kUnset, maxY = kUnset, maxZ = kUnset;

    void Reflect(engine::FieldVisitor& v) override;
    void Start() override;
    void Update() override;
};
