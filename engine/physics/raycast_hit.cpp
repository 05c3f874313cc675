/*
 * Follows a hit's collider handle to its scene object or transform, giving null once the collider
 * is gone.
 */
#include "engine/physics/raycast_hit.h"

#include "engine/physics/collider.h"

namespace engine {

SceneObject* RaycastHit::object() const {
    Collider* c = collider.Get();
    return c ? &c->sceneObject() : nullptr;
}

Transform* RaycastHit::transform() const {
    Collider* c = collider.Get();
    return c ? &c->transform() : nullptr;
}

}  // namespace engine
