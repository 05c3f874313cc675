/*
 * Keeps a light in its scene's RenderWorld list exactly between OnEnable and OnDisable.
 */
#include "engine/render/light.h"

#include "engine/core/scene.h"
#include "engine/render/render_world.h"

namespace engine {

void Light::Reflect(FieldVisitor& v) {
    v.Field("type", type);
    v.Field("color", color);
    v.Field("intensity", intensity);
    v.Field("shadows", shadows);
}

void Light::OnEnable() {
    RenderWorld::Enlist(scene().GetOrAddSystem<RenderWorld>().lights, this);
}

void Light::OnDisable() {
    // Looks the system up without creating it, as it may be gone already.
    if (auto* w = scene().GetSystem<RenderWorld>()) RenderWorld::Delist(w->lights, this);
}

}  // namespace engine
