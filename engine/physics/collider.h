#pragma once
// Base of every collider. A collider with a rigidbody on its object or above it becomes part
// of that body (several make one compound body); without one it is static. A trigger never
// pushes anything: it reports OnTriggerEnter/Exit instead.
#include <memory>

#include "engine/core/bounds.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/physics_types.h"

class btCollisionShape;

namespace engine {

class PhysicsWorldImpl;
class Rigidbody;
struct PhysicsBody;

class Collider : public Component {
public:
    ~Collider() override;
    void Reflect(FieldVisitor& v) override;

    // Offset of the shape in the object's local (scaled) space.
    const Vec3& center() const { return center_; }
    void SetCenter(const Vec3& center);
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    PhysicMaterial material() const { return {friction_, bounciness_}; }
    void SetMaterial(const PhysicMaterial& material);

    // The rigidbody this collider belongs to (or that a trigger follows); null when static.
    Rigidbody* attachedRigidbody() const;
    // World-space box around the shape; empty (min == max == position) when not in a world.
    Bounds bounds() const;

    void OnEnable() final;
    void OnDisable() final;

protected:
    Collider();
    // Size or shape parameters changed: rebuilt before the next step or query.
    void MarkShapeChanged();
    // The Bullet shape at the object's world scale, or null when the parameters make no shape
    // (the collider then takes no part in physics).
    virtual std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) const = 0;
    // Volume at that scale, for sharing a body's mass between its colliders.
    virtual float Volume(const Vec3& scale) const = 0;
    void MarkAttachmentChanged();
    // For subclasses that move their own object (the character controller).
    PhysicsWorldImpl* physicsWorld() const { return world_; }
    PhysicsBody* ownBody() const { return own_.get(); }

private:
    friend class PhysicsWorldImpl;

    Vec3 center_;
    bool isTrigger_ = false;
    float friction_ = 0.6f;
    float bounciness_ = 0.0f;

    // Runtime state, owned by the world while the collider is enabled.
    PhysicsWorldImpl* world_ = nullptr;
    uint32_t slot_ = 0;  // small id for contact pair keys
    std::unique_ptr<btCollisionShape> shape_;
    Vec3 shapeScale_;
    std::unique_ptr<PhysicsBody> own_;  // static, trigger or character object
    Rigidbody* attached_ = nullptr;
    Rigidbody* compoundOf_ = nullptr;  // the body whose shape holds ours
    Transform* parent_ = nullptr;      // parent at the last attachment, to notice re-parenting
    int layer_ = 0;                    // layer at the last sync
    bool shapeDirty_ = true;
    bool attachDirty_ = true;
    bool warnedNoShape_ = false;
};

}  // namespace engine
