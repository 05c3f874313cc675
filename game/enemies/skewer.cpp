/*
 * Finds the Skewer beside a physics body, null without one.
 */
#include "game/enemies/skewer.h"

#include "engine/physics/rigidbody.h"

Skewer* Skewer::OfBody(const engine::Rigidbody* body) {
    return body ? body->sceneObject().GetComponent<Skewer>() : nullptr;
}
