#include "engine/physics/mesh_collider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

#include "engine/physics/bullet_math.h"

namespace engine {

void MeshCollider::Reflect(FieldVisitor& v) {
    Collider::Reflect(v);
    v.Field("points", points_);
}

void MeshCollider::SetPoints(std::vector<Vec3> points) {
    points_ = std::move(points);
    MarkShapeChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::CreateShape(const Vec3& scale) const {
    if (points_.empty()) return nullptr;
    auto hull = std::make_unique<btConvexHullShape>();
    for (const Vec3& p : points_)
        hull->addPoint(ToBt(Scale(p, scale)), false);
    hull->recalcLocalAabb();
    hull->optimizeConvexHull();
    // A hull's margin grows it outwards (Bullet keeps one for robust contacts); keep it to
    // a centimetre at most.
    btVector3 lo, hi;
    hull->getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 half = (hi - lo) * 0.5f;
    const float smallest = std::max(std::min({half.x(), half.y(), half.z()}), 0.0f);
    hull->setMargin(std::clamp(smallest * 0.1f, 0.001f, 0.01f));
    return hull;
}

float MeshCollider::Volume(const Vec3& scale) const {
    if (points_.empty()) return 0;
    Vec3 lo = Scale(points_[0], scale), hi = lo;
    for (const Vec3& p : points_) {
        const Vec3 q = Scale(p, scale);
        lo = {std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z)};
        hi = {std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z)};
    }
    // Half the bounding box: a fair guess for the hulls props are made of.
    const Vec3 d = hi - lo;
    return std::max(d.x * d.y * d.z * 0.5f, 1e-9f);
}

}  // namespace engine
