/*
 * Stores the points of a line and enlists it with the scene's RenderWorld while enabled.
 */
#include "engine/render/line_renderer.h"

#include "engine/core/scene.h"
#include "engine/render/render_world.h"

namespace engine {

void LineRenderer::Reflect(FieldVisitor& v) {
    v.Field("positions", positions);
    v.Field("useWorldSpace", useWorldSpace);
    v.Field("loop", loop);
    v.Field("startWidth", startWidth);
    v.Field("endWidth", endWidth);
    v.Field("startColor", startColor);
    v.Field("endColor", endColor);
    v.Field("material", material);
}

void LineRenderer::OnEnable() {
    RenderWorld::Enlist(scene().GetOrAddSystem<RenderWorld>().lines, this);
}

void LineRenderer::OnDisable() {
    if (auto* w = scene().GetSystem<RenderWorld>()) RenderWorld::Delist(w->lines, this);
}

void LineRenderer::SetPosition(int index, const Vec3& p) {
    // An index outside the list is ignored; points are added through SetPositionCount.
    if (index >= 0 && size_t(index) < positions.size()) positions[size_t(index)] = p;
}

void LineRenderer::SetPositionCount(int count) {
    // Clamped first, because a negative count cast to size_t would request a huge list.
    positions.resize(size_t(std::max(0, count)));
}

Vec3 LineRenderer::WorldPosition(int index) const {
    // Unlike SetPosition, a bad index throws std::out_of_range here.
    const Vec3& p = positions.at(size_t(index));
    return useWorldSpace ? p : transform().TransformPoint(p);
}

}  // namespace engine
