/*
 * Builds a Bullet capsule from a radius, an end-to-end height and a local axis. The setters only
 * store a changed value and mark the shape for rebuilding; CreateShape and Volume both go through
 * Scaled, so a body's mass shares are worked out from the size that collides.
 */
#include "engine/physics/capsule_collider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

struct CapsuleSize {
    float radius;
    float cylinder;  // the straight part between the caps
};

// The radius follows the larger of the two scales across the axis, because a capsule stays round.
// Radius 0.5, height 2, axis 1 and scale (1, 2, 3) give radius 1.5 and height 4, so a straight
// part of 1.
CapsuleSize Scaled(float radius, float height, int axis, const Vec3& s) {
    const float a[3] = {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
    const float across = std::max(a[(axis + 1) % 3], a[(axis + 2) % 3]);
    const float r = std::max(std::fabs(radius) * across, 1e-4f);
    const float h = std::fabs(height) * a[axis];
    return {r, std::max(h - 2.0f * r, 0.0f)};
}

}  // namespace

void CapsuleCollider::Reflect(FieldVisitor& v) {
    Collider::Reflect(v);
    v.Field("radius", radius_);
    v.Field("height", height_);
    v.Field("direction", direction_);
}

void CapsuleCollider::SetRadius(float radius) {
    if (radius == radius_) return;
    radius_ = radius;
    MarkShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    if (height == height_) return;
    height_ = height;
    MarkShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    axis = std::clamp(axis, 0, 2);
    if (axis == direction_) return;
    direction_ = axis;
    MarkShapeChanged();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(const Vec3& scale) const {
    // Reflect exposes direction_ without SetDirection's clamp, and Scaled indexes an array with
    // it.
    const int axis = std::clamp(direction_, 0, 2);
    const CapsuleSize c = Scaled(radius_, height_, axis, scale);
    if (axis == 0) return std::make_unique<btCapsuleShapeX>(c.radius, c.cylinder);
    if (axis == 2) return std::make_unique<btCapsuleShapeZ>(c.radius, c.cylinder);
    return std::make_unique<btCapsuleShape>(c.radius, c.cylinder);
}

float CapsuleCollider::Volume(const Vec3& scale) const {
    const CapsuleSize c = Scaled(radius_, height_, std::clamp(direction_, 0, 2), scale);
    return kPi * c.radius * c.radius * (c.cylinder + 4.0f / 3.0f * c.radius);
}

}  // namespace engine
