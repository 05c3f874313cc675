#pragma once
#include "engine/physics/collider.h"

namespace engine {

class BoxCollider : public Collider {
    ENGINE_COMPONENT(BoxCollider)
public:
    void Reflect(FieldVisitor& v) override;

    // Full edge lengths in the object's local space.
    const Vec3& size() const { return size_; }
    void SetSize(const Vec3& size);

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) const override;
    float Volume(const Vec3& scale) const override;

private:
    Vec3 size_ = Vec3::One();
};

}  // namespace engine
