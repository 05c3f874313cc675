#pragma once
// Spins its object about its local axes, in degrees per second.
#include "engine/core/component.h"
#include "engine/core/math.h"

class AutoRotate : public engine::Component {
    ENGINE_COMPONENT(AutoRotate)
public:
    engine::Vec3 rotataSpeed;

    void Reflect(engine::FieldVisitor& v) override { v.Field("rotataSpeed", rotataSpeed); }
    void Update() override;
};
