#pragma once
// What a contact handler receives. The pointers are valid for the duration of the call only:
// keep a Handle to anything you need later.
#include <span>

#include "engine/core/math.h"

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;

struct ContactPoint {
    Vec3 point;            // world space, halfway between the two surfaces
    Vec3 normal;           // points from the other collider towards this one
    float separation = 0;  // negative while the two overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

struct Collision {
    Collider* collider = nullptr;      // the other collider
    Rigidbody* rigidbody = nullptr;    // the other collider's rigidbody, null when static
    SceneObject* object = nullptr;     // the other collider's object
    Collider* thisCollider = nullptr;  // ours
    // The other side's velocity minus ours at the first contact point, as it was before the
    // step (so an impact still reads its closing speed after the solver has stopped it).
    Vec3 relativeVelocity;
    // The other body's own velocity (at its centre of mass) before the step; zero when it is
    // static. Its Rigidbody already reads the speed the impact left it with.
    Vec3 otherVelocity;
    // Total impulse the solver applied to our side during the step.
    Vec3 impulse;
    std::span<const ContactPoint> contacts;

    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int index) const { return contacts[static_cast<size_t>(index)]; }
};

}  // namespace engine
