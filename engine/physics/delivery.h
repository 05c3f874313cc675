#pragma once
// Internal: calling physics callbacks on the components that should hear them.
#include "engine/core/handle.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace engine {

template <class F>
inline void DeliverToObject(SceneObject& o, F&& f) {
    if (o.isDestroying() || !o.activeInHierarchy()) return;
    // By index: a handler may add components to the object.
    for (size_t i = 0; i < o.components().size(); ++i) {
        Component* c = o.components()[i].get();
        if (c->isActiveAndEnabled()) f(*c);
    }
}

// The collider's own object hears it, and so does its rigidbody's object when that is
// another one (a compound child or a trigger below the body).
template <class F>
inline void DeliverTo(Collider& c, F&& f) {
    Rigidbody* rb = c.attachedRigidbody();
    const Handle<SceneObject> bodyObject(
        rb && &rb->sceneObject() != &c.sceneObject() ? &rb->sceneObject() : nullptr);
    DeliverToObject(c.sceneObject(), f);
    if (SceneObject* o = bodyObject.Get()) DeliverToObject(*o, f);
}

}  // namespace engine
