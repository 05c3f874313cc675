#pragma once
// Bobs its object around its resting local position: cosine on x, sine on y and z, one cycle
// every `frequency` seconds, from a random phase.
#include "engine/core/component.h"
#include "engine/core/math.h"

class Floating : public engine::Component {
    ENGINE_COMPONENT(Floating)
public:
    engine::Vec3 offset;
    float frequency = 0;
    bool playAwake = false;
    engine::Vec3 originPosition;
    float tick = 0;
    float amplitude = 0;
    bool animate = false;

    void Reflect(engine::FieldVisitor& v) override {
        v.Field("offset", offset);
        v.Field("frequency", frequency);
        v.Field("playAwake", playAwake);
    }
    void Awake() override;
    void FixedUpdate() override;
    void Play();
    void Stop();
};
