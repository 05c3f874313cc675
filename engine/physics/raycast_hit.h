#pragma once
// One hit of a ray or shape cast. Holds handles, so a hit kept across steps reads null once
// the collider is gone instead of pointing at freed memory.
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;
class Transform;

struct RaycastHit {
    Handle<Collider> collider;
    Handle<Rigidbody> rigidbody;  // the collider's rigidbody, null when static
    Vec3 point;
    Vec3 normal;
    float distance = 0;

    SceneObject* object() const;
    Transform* transform() const;
};

}  // namespace engine
