#pragma once
// The link between a nail and the enemy bones it carries or pins. It sits on the nail's object
// beside the nail; the enemy side finds the nails in a body through it, never through the
// nail's own type, and asks them to let go when the body dies.
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/physics/collider.h"

namespace engine {
class Rigidbody;
}

class Skewer : public engine::Component {
    ENGINE_COMPONENT(Skewer)
public:
    // The bones carried, in the order they were struck.
    std::vector<engine::Handle<engine::Collider>> bones;
    // The nail is to stop where it is (another nail pins the body it holds).
    bool stopped = false;
    // Lets go of every bone; set by the nail that owns this link.
    std::function<void()> letGo;

    void LetGo() {
        if (letGo) letGo();
    }
    // The link on the object that moves the body, if that body is a nail.
    static Skewer* OfBody(const engine::Rigidbody* body);
};
