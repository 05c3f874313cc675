#pragma once
#include "engine/physics/collider.h"

namespace engine {

class SphereCollider : public Collider {
    ENGINE_COMPONENT(SphereCollider)
public:
    void Reflect(FieldVisitor& v) override;

    // Scaled by the largest axis of the object's scale.
    float radius() const { return radius_; }
    void SetRadius(float radius);

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) const override;
    float Volume(const Vec3& scale) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace engine
