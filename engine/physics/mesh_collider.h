#pragma once
// A convex collider: the convex hull of the given points (in the object's local space).
#include <vector>

#include "engine/physics/collider.h"

namespace engine {

class MeshCollider : public Collider {
    ENGINE_COMPONENT(MeshCollider)
public:
    void Reflect(FieldVisitor& v) override;

    const std::vector<Vec3>& points() const { return points_; }
    void SetPoints(std::vector<Vec3> points);

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) const override;
    float Volume(const Vec3& scale) const override;

private:
    std::vector<Vec3> points_;
};

}  // namespace engine
