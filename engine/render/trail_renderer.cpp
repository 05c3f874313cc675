/*
 * Samples the object's position in LateUpdate into a list ordered by age, and keeps the trail
 * enlisted with the scene's RenderWorld while it is enabled.
 */
#include "engine/render/trail_renderer.h"

#include "engine/core/scene.h"
#include "engine/render/render_world.h"

namespace engine {

void TrailRenderer::Reflect(FieldVisitor& v) {
    v.Field("time", time);
    v.Field("startWidth", startWidth);
    v.Field("endWidth", endWidth);
    v.Field("startColor", startColor);
    v.Field("endColor", endColor);
    v.Field("minVertexDistance", minVertexDistance);
    v.Field("emitting", emitting);
    v.Field("material", material);
}

void TrailRenderer::OnEnable() {
    RenderWorld::Enlist(scene().GetOrAddSystem<RenderWorld>().trails, this);
}

void TrailRenderer::OnDisable() {
    if (auto* w = scene().GetSystem<RenderWorld>()) RenderWorld::Delist(w->trails, this);
    points_.clear();  // an object that comes back elsewhere must not draw a streak across
}

void TrailRenderer::LateUpdate() {
    Record(scene().time().time);
}

void TrailRenderer::Record(double now) {
    // Expiry comes before the emitting test, so a trail that stopped emitting still runs out.
    std::erase_if(points_, [&](const Point& p) { return now - p.time >= time; });
    if (!emitting) return;
    const Vec3 here = transform().position();
    // Measured from the last recorded point, not the last frame, so slow movement adds up until it
    // earns a point.
    if (points_.empty() || Distance(points_.back().position, here) >= minVertexDistance)
        points_.push_back({here, now});
}

}  // namespace engine
