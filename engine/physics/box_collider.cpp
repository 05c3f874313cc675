#include "engine/physics/box_collider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/bullet_math.h"

namespace engine {

void BoxCollider::Reflect(FieldVisitor& v) {
    Collider::Reflect(v);
    v.Field("size", size_);
}

void BoxCollider::SetSize(const Vec3& size) {
    if (size == size_) return;
    size_ = size;
    MarkShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(const Vec3& scale) const {
    const Vec3 half{std::max(std::fabs(size_.x * scale.x) * 0.5f, 1e-4f),
                    std::max(std::fabs(size_.y * scale.y) * 0.5f, 1e-4f),
                    std::max(std::fabs(size_.z * scale.z) * 0.5f, 1e-4f)};
    auto box = std::make_unique<btBoxShape>(ToBt(half));
    // The margin sits inside a box; keep it well below the smallest half extent so thin
    // boxes keep their corners.
    const float smallest = std::min({half.x, half.y, half.z});
    box->setMargin(std::min(0.04f, smallest * 0.5f));
    return box;
}

float BoxCollider::Volume(const Vec3& scale) const {
    return std::fabs(size_.x * scale.x * size_.y * scale.y * size_.z * scale.z);
}

}  // namespace engine
