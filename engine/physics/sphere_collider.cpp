/*
 * Gives a sphere collider its Bullet shape and its volume, both from one scaled radius, so the
 * collision size and the mass share agree.
 */
#include "engine/physics/sphere_collider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// A sphere cannot stretch, so the largest absolute axis wins: radius 0.5 at scale (1, -3, 2) gives
// 1.5. The floor keeps a zero radius or scale from giving a zero-sized shape.
float ScaledRadius(float radius, const Vec3& s) {
    return std::max(std::fabs(radius) * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}),
                    1e-4f);
}
}  // namespace

void SphereCollider::Reflect(FieldVisitor& v) {
    Collider::Reflect(v);
    v.Field("radius", radius_);
}

void SphereCollider::SetRadius(float radius) {
    if (radius == radius_) return;
    radius_ = radius;
    MarkShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(const Vec3& scale) const {
    return std::make_unique<btSphereShape>(ScaledRadius(radius_, scale));
}

float SphereCollider::Volume(const Vec3& scale) const {
    const float r = ScaledRadius(radius_, scale);
    return 4.0f / 3.0f * kPi * r * r * r;
}

}  // namespace engine
