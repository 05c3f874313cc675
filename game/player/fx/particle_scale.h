#pragma once
// Keeps every particle system below at one local scale, sized by its own object only.
#include "engine/core/component.h"

class ParticleScale : public engine::Component {
    ENGINE_COMPONENT(ParticleScale)
public:
    float psScaleFloat = 0.5f;

    void Reflect(engine::FieldVisitor& v) override { v.Field("psScaleFloat", psScaleFloat); }
    void Update() override;
};
