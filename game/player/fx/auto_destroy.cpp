/*
 * Destroys the object through whichever comes first, a timer begun in Start or the position test
 * in Update.
 */
#include "game/player/fx/auto_destroy.h"

#include <cmath>

#include "engine/core/scene.h"

namespace {

// Comparisons with NaN are false, so an unset bound never fires.
bool Below(float value, float bound) {
    return !std::isnan(bound) && value < bound;
}
bool Above(float value, float bound) {
    return !std::isnan(bound) && value > bound;
}

}  // namespace

void AutoDestroy::Reflect(engine::FieldVisitor& v) {
    v.Field("delay", delay);
    v.Field("minX", minX);
    v.Field("minY", minY);
    v.Field("minZ", minZ);
    v.Field("maxX", maxX);
    v.Field("maxY", maxY);
    v.Field("maxZ", maxZ);
}

void AutoDestroy::Start() {
    // A delay of zero or less starts no timer. The callback checks isDestroying because Update may
    // have removed the object already.
    if (delay > 0)
        routines.push_back(scene().routines().Delay(this, delay, [this] {
            if (!sceneObject().isDestroying()) scene().Destroy(&sceneObject());
        }));
}

void AutoDestroy::Update() {
    if (sceneObject().isDestroying()) return;
    const engine::Vec3 p = transform().position();
    // A position exactly on a bound stays: with maxY 10, y = 10 is kept and 10.1 is not.
    if (Below(p.x, minX) || Below(p.y, minY) || Below(p.z, minZ) || Above(p.x, maxX) ||
        Above(p.y, maxY) || Above(p.z, maxZ))
        scene().Destroy(&sceneObject());
}
