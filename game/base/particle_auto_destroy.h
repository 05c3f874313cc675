#pragma once
// Removes a transient effect once its particles are done: a looping system after `duration`
// seconds, a single-cycle one when the engine reports it has finished.
#include "game/base/base_behaviour.h"

class ParticleAutoDestroy : public BaseBehaviour {
    ENGINE_COMPONENT(ParticleAutoDestroy)
public:
    float duration = 1;

    void Reflect(engine::FieldVisitor& v) override { v.Field("duration", duration); }
    void Start() override;
    // Destroys the effect object.
    void OnParticleSystemStopped();
};
