/*
 * Keeps an outline in the RenderWorld's list while it is enabled; enabling creates that system
 * when the scene lacks one, disabling copes with its absence.
 */
#include "engine/render/outline.h"

#include "engine/core/scene.h"
#include "engine/render/render_world.h"

namespace engine {

void Outline::Reflect(FieldVisitor& v) {
    v.Field("color", color);
    v.Field("width", width);
    v.Field("includeChildren", includeChildren);
}

void Outline::OnEnable() {
    RenderWorld::Enlist(scene().GetOrAddSystem<RenderWorld>().outlines, this);
}

void Outline::OnDisable() {
    if (auto* w = scene().GetSystem<RenderWorld>()) RenderWorld::Delist(w->outlines, this);
}

}  // namespace engine
