#pragma once
// Internal: one Bullet collision object and what it stands for. Every object the world adds
// carries a pointer to its PhysicsBody as Bullet user pointer.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

enum class BodyKind : uint8_t {
    Dynamic,
    Kinematic,
    Static,
    Trigger,    // a trigger collider of its own, following its transform
    Character,  // a character controller's capsule
};

struct PhysicsBody {
    BodyKind kind = BodyKind::Static;
    std::unique_ptr<btRigidBody> rigid;        // Dynamic and Kinematic
    std::unique_ptr<btCollisionObject> plain;  // the others
    std::unique_ptr<btCompoundShape> compound;
    // Collider for each child index of the shape (one entry when there is no compound).
    std::vector<Collider*> colliders;
    Rigidbody* rigidbody = nullptr;  // the owner, or the body a trigger follows
    Collider* collider = nullptr;    // the owner of a Static, Trigger or Character object
    Transform* followed = nullptr;   // whose pose the object takes
    // From the followed object's frame (world pose without scale) to the Bullet frame.
    btTransform comLocal = btTransform::getIdentity();
    btTransform comLocalInverse = btTransform::getIdentity();
    Mat4 seen;           // followed world matrix at the last sync
    uint32_t group = 0;  // layer bits of its colliders
    uint32_t mask = 0;   // layers they collide with
    bool inWorld = false;
    btDbvtNode* solidLeaf = nullptr;  // its leaf in QueryBroadphase's tree of solid objects
    bool compoundShape = false;
    bool wokenForMove = false;  // a static-like object woken for the step after it moved
    bool wasActive = false;     // active before the step
    bool refilter = false;      // group or mask changed: re-add before the next step
    // Before the step, for contact relative velocities.
    btVector3 preLinear = btVector3(0, 0, 0);
    btVector3 preAngular = btVector3(0, 0, 0);
    // Interpolation: Bullet frames of the last two steps, and what was written for drawing.
    btTransform prevPose = btTransform::getIdentity();
    btTransform currPose = btTransform::getIdentity();
    Vec3 stepLocalPosition;  // the local values the last step wrote
    Quat stepLocalRotation;
    bool interpolated = false;  // the transform holds a blended pose

    btCollisionObject* object() const {
        return rigid ? static_cast<btCollisionObject*>(rigid.get()) : plain.get();
    }
    // Moves on its own in a way static geometry does not: trigger pairs need one such side.
    bool moves() const {
        return kind == BodyKind::Dynamic || kind == BodyKind::Kinematic ||
               kind == BodyKind::Character || (kind == BodyKind::Trigger && rigidbody);
    }
    // The collider behind a manifold point or a cast hit on `childIndex`.
    Collider* ColliderAt(int childIndex) const {
        if (colliders.empty()) return nullptr;
        if (compoundShape && childIndex >= 0 && childIndex < static_cast<int>(colliders.size()))
            return colliders[static_cast<size_t>(childIndex)];
        return colliders[0];
    }
};

inline PhysicsBody* BodyOf(const btCollisionObject* object) {
    return object ? static_cast<PhysicsBody*>(object->getUserPointer()) : nullptr;
}

}  // namespace engine
