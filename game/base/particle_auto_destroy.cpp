/*
 * Ends an effect object in one of two ways, a timed delay or the particle system's stop callback,
 * and both lead to the same handler.
 */
#include "game/base/particle_auto_destroy.h"

#include "engine/core/scene.h"
#include "engine/render/particle_system.h"

void ParticleAutoDestroy::Start() {
    auto* ps = GetComponent<engine::ParticleSystem>();
    if (!ps) ps = sceneObject().GetComponentInChildren<engine::ParticleSystem>();
    if (!ps || ps->looping) {
        // A looping effect (or one without particles) never ends on its own.
        routines.push_back(
            scene().routines().Delay(this, duration, [this] { OnParticleSystemStopped(); }));
        return;
    }
    ps->stopAction = engine::ParticleStopAction::Callback;
    // The callback holds a handle rather than this, so a stop reported after the component is gone
    // does nothing.
    engine::Handle<ParticleAutoDestroy> self(this);
    ps->onStopped = [self] {
        if (ParticleAutoDestroy* me = self.Get()) me->OnParticleSystemStopped();
    };
}

void ParticleAutoDestroy::OnParticleSystemStopped() {
    if (!sceneObject().isDestroying()) scene().Destroy(&sceneObject());
}
