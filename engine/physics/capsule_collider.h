#pragma once
#include "engine/physics/collider.h"

namespace engine {

class CapsuleCollider : public Collider {
    ENGINE_COMPONENT(CapsuleCollider)
public:
    void Reflect(FieldVisitor& v) override;

    float radius() const { return radius_; }
    void SetRadius(float radius);
    // End to end, caps included; never less than two radii.
    float height() const { return height_; }
    void SetHeight(float height);
    // The local axis the capsule lies along: 0 = X, 1 = Y, 2 = Z.
    int direction() const { return direction_; }
    void SetDirection(int axis);

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) const override;
    float Volume(const Vec3& scale) const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace engine
