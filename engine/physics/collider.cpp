/*
 * Connects a collider component to the physics world while it is enabled. Setters only raise dirty
 * flags and tell the world; the work waits for a flush, which attachedRigidbody and bounds request
 * before they read the attachment or shape. A collider lives either in an object of its own or
 * inside a rigidbody's shape, and bounds handles both.
 */
#include "engine/physics/collider.h"

#include "engine/physics/bullet_math.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/world_impl.h"

namespace engine {

Collider::Collider() = default;
Collider::~Collider() {
    // Without this the world would keep a pointer to a destroyed collider if it is still
    // registered.
    if (world_) world_->RemoveCollider(*this, true);
}

void Collider::Reflect(FieldVisitor& v) {
    v.Field("center", center_);
    v.Field("isTrigger", isTrigger_);
    v.Field("friction", friction_);
    v.Field("bounciness", bounciness_);
}

void Collider::SetCenter(const Vec3& center) {
    if (center == center_) return;
    center_ = center;
    MarkAttachmentChanged();
}

void Collider::SetIsTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    MarkAttachmentChanged();
}

void Collider::SetMaterial(const PhysicMaterial& material) {
    friction_ = material.friction;
    bounciness_ = material.bounciness;
    MarkAttachmentChanged();
}

// A new shape must also be attached again, so this raises both flags; changes to centre, trigger
// or material keep the shape.
void Collider::MarkShapeChanged() {
    shapeDirty_ = true;
    MarkAttachmentChanged();
}

void Collider::MarkAttachmentChanged() {
    attachDirty_ = true;
    if (world_) world_->MarkDirty();
}

Rigidbody* Collider::attachedRigidbody() const {
    if (world_) world_->Flush();
    return attached_;
}

Bounds Collider::bounds() const {
    const Vec3 p = transform().position();
    if (!world_) return Bounds::FromMinMax(p, p);
    world_->Flush();
    btVector3 lo, hi;
    if (own_ && own_->inWorld) {
        const btCollisionObject& o = *own_->plain;
        o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
        return Bounds::FromMinMax(FromBt(lo), FromBt(hi));
    }
    if (compoundOf_ && compoundOf_->body_ && shape_) {
        const PhysicsBody& b = *compoundOf_->body_;
        btTransform t = b.rigid->getWorldTransform();
        if (b.compoundShape) {
            // Entry i of colliders must match child i of the compound, since the child's transform
            // is looked up by that index. Without a compound the body's own transform is used as
            // it is.
            for (size_t i = 0; i < b.colliders.size(); ++i) {
                if (b.colliders[i] == this)
                    t = t * b.compound->getChildTransform(static_cast<int>(i));
            }
        }
        shape_->getAabb(t, lo, hi);
        return Bounds::FromMinMax(FromBt(lo), FromBt(hi));
    }
    // Enabled but in no body, for example when the parameters made no shape: an empty box at the
    // object's position.
    return Bounds::FromMinMax(p, p);
}

void Collider::OnEnable() {
    shapeDirty_ = true;  // the scale may have changed while it was away
    PhysicsWorld::Of(scene()).impl().AddCollider(*this);
}

void Collider::OnDisable() {
    if (world_) world_->RemoveCollider(*this);
}

}  // namespace engine
