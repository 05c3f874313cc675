/*
 * Sets mode and scale anew in each Update, so particle systems added below later are covered too.
 */
#include "game/player/fx/particle_scale.h"

#include "engine/render/particle_system.h"

void ParticleScale::Update() {
    for (auto* ps : sceneObject().GetComponentsInChildren<engine::ParticleSystem>()) {
        ps->scalingMode = engine::ParticleScaling::Local;
        ps->transform().SetLocalScale({psScaleFloat, psScaleFloat, psScaleFloat});
    }
}
