/*
 * Owns the Bullet world and keeps the register of colliders, rigidbodies and joints. Adding a
 * component only records it and sets dirty flags; the Bullet objects are made later in Flush,
 * which PrepareQuery runs directly when transforms are not synced automatically. Removal acts at
 * once, because Bullet holds raw pointers to what is about to go. AddToWorld and RemoveFromWorld
 * keep inWorld in step with Bullet's own lists, and the other methods rely on that flag.
 */
#include "engine/physics/world_impl.h"

#include <algorithm>

#include "engine/core/layers.h"
#include "engine/core/scene_object.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"

namespace engine {

PhysicsWorldImpl::PhysicsWorldImpl()
    : config_(std::make_unique<btDefaultCollisionConfiguration>()) {
    MakeBulletWorld();
    matrixVersion_ = settings_.matrixVersion();
}

// A new world starts with Bullet's defaults, so the pair filter, gravity and iteration count are
// applied again each time. The filter sits in the pair cache, which is replaced along with the
// broadphase.
void PhysicsWorldImpl::MakeBulletWorld() {
    world_.reset();  // before what it uses
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    broadphase_ = std::make_unique<QueryBroadphase>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), config_.get());
    // Bodies that did not move keep their boxes; we refresh moved statics ourselves.
    world_->setForceUpdateAllAabbs(false);
    world_->getPairCache()->setOverlapFilterCallback(&pairFilter_);
    world_->setGravity(ToBt(gravity_));
    world_->getSolverInfo().m_numIterations = settings_.solverIterations;
}

// Works only on an empty world and returns false otherwise, since live objects would be left
// pointing into the world being replaced.
bool PhysicsWorldImpl::StartAfresh() {
    if (!colliders_.empty() || !rigidbodies_.empty() || !joints_.empty() ||
        world_->getNumCollisionObjects() > 0 || world_->getNumConstraints() > 0)
        return false;
    // Bullet's tree, pair cache, step clock and slot order all carry history; new ones don't.
    MakeBulletWorld();
    freeSlots_.clear();
    // Numbering starts at 1 because 0 marks a collider without a slot.
    nextSlot_ = 1;
    return true;
}

PhysicsWorldImpl::~PhysicsWorldImpl() {
    // The scene normally disables every component first; whatever is left is let go here so
    // a late OnDisable finds no world.
    for (Joint* j : joints_) {
        DestroyConstraint(*j);
        j->world_ = nullptr;
    }
    for (Rigidbody* rb : rigidbodies_) {
        if (rb->body_ && rb->body_->inWorld) RemoveFromWorld(*rb->body_);
        rb->body_.reset();
        rb->colliders_.clear();
        rb->joints_.clear();
        rb->world_ = nullptr;
    }
    for (Collider* c : colliders_) {
        if (c->own_ && c->own_->inWorld) RemoveFromWorld(*c->own_);
        c->own_.reset();
        c->compoundOf_ = nullptr;
        c->attached_ = nullptr;
        c->world_ = nullptr;
    }
}

int PhysicsWorldImpl::CachedLayer(const Collider& c) {
    return c.layer_;
}

// The layer later serves as a shift count in ComputeFilter, so one outside the range becomes 0.
int PhysicsWorldImpl::LayerOf(const SceneObject& o) {
    const int layer = o.layer();
    return layer >= 0 && layer < Layers::kCount ? layer : 0;
}

void PhysicsWorldImpl::SetGravity(const Vec3& g) {
    // Kept as well as passed on, because MakeBulletWorld and ApplyMotionSettings read it again.
    gravity_ = g;
    world_->setGravity(ToBt(g));
    // Bodies that opted out of gravity keep their zero.
}

// The slot freed last is handed out first: after freeing 4 and then 2, the next collider gets 2.
// Slot order also decides which collider is side a of a contact.
uint32_t PhysicsWorldImpl::AllocSlot() {
    if (!freeSlots_.empty()) {
        const uint32_t s = freeSlots_.back();
        freeSlots_.pop_back();
        return s;
    }
    return nextSlot_++;
}

void PhysicsWorldImpl::FreeSlot(uint32_t slot) {
    if (slot != 0) freeSlots_.push_back(slot);
}

void PhysicsWorldImpl::AddCollider(Collider& c) {
    c.world_ = this;
    c.slot_ = AllocSlot();
    c.layer_ = LayerOf(c.sceneObject());
    c.parent_ = c.transform().parent();
    c.attachDirty_ = true;
    colliders_.push_back(&c);
    dirty_ = true;
}

// Detaching comes first, while the body can still be rebuilt without this shape. When quiet, that
// rebuild is left to the next Flush and the body waits outside the world.
void PhysicsWorldImpl::RemoveCollider(Collider& c, bool quiet) {
    DetachFromCompound(c, !quiet);
    DestroyStandalone(c);
    c.attached_ = nullptr;
    std::erase(colliders_, &c);
    FreeSlot(c.slot_);
    c.slot_ = 0;
    c.world_ = nullptr;
}

void PhysicsWorldImpl::AddRigidbody(Rigidbody& rb) {
    rb.world_ = this;
    rb.buildDirty_ = true;
    rb.parent_ = rb.transform().parent();
    rigidbodies_.push_back(&rb);
    // Colliders on this object and below may now belong to it.
    for (Collider* c : rb.sceneObject().GetComponentsInChildren<Collider>(true)) {
        // This includes colliders attached to a body further up, since the new one may now be
        // nearer.
        if (c->world_ == this) c->attachDirty_ = true;
    }
    orderDirty_ = true;
    jointsPending_ = true;
    dirty_ = true;
}

void PhysicsWorldImpl::RemoveRigidbody(Rigidbody& rb) {
    // Constraints hold the Bullet body, so they go first.
    const std::vector<Joint*> joints = rb.joints_;
    for (Joint* j : joints) {
        DestroyConstraint(*j);
        j->buildDirty_ = true;
    }
    // The links are cut by hand; DetachFromCompound could rebuild the very body being removed.
    for (Collider* c : rb.colliders_) {
        c->compoundOf_ = nullptr;
        c->attachDirty_ = true;
    }
    rb.colliders_.clear();
    // This catches triggers, which follow the body without being in its list. Their rigidbody
    // pointer is cleared because PointVelocity would otherwise follow it to a removed body.
    for (Collider* c : colliders_) {
        if (c->attached_ != &rb) continue;
        c->attached_ = nullptr;
        c->attachDirty_ = true;
        if (c->own_) c->own_->rigidbody = nullptr;
    }
    if (rb.body_ && rb.body_->inWorld) RemoveFromWorld(*rb.body_);
    rb.body_.reset();
    std::erase(rigidbodies_, &rb);
    std::erase(byDepth_, &rb);
    rb.world_ = nullptr;
    jointsPending_ = true;
    dirty_ = true;
}

void PhysicsWorldImpl::AddJoint(Joint& j) {
    j.world_ = this;
    j.buildDirty_ = true;
    joints_.push_back(&j);
    jointsPending_ = true;
    dirty_ = true;
}

void PhysicsWorldImpl::RemoveJoint(Joint& j) {
    DestroyConstraint(j);
    std::erase(joints_, &j);
    j.world_ = nullptr;
}

// The body must not be in the world already, so builders call RemoveFromWorld first. Bullet takes
// group and mask here, which settles any pending refilter.
void PhysicsWorldImpl::AddToWorld(PhysicsBody& b) {
    if (b.rigid)
        world_->addRigidBody(b.rigid.get(), static_cast<int>(b.group), static_cast<int>(b.mask));
    else
        world_->addCollisionObject(b.plain.get(), static_cast<int>(b.group),
                                   static_cast<int>(b.mask));
    b.inWorld = true;
    b.refilter = false;
}

void PhysicsWorldImpl::RemoveFromWorld(PhysicsBody& b) {
    if (!b.inWorld) return;
    if (b.rigid)
        world_->removeRigidBody(b.rigid.get());
    else
        world_->removeCollisionObject(b.plain.get());
    b.inWorld = false;
}

// Joins the layers of the body's colliders: layers 0 and 3 give group 1 | 8 = 9, and the mask is
// the union of theirs. A character's own mask can only narrow the result. Without colliders both
// stay 0.
void PhysicsWorldImpl::ComputeFilter(PhysicsBody& b) const {
    b.group = 0;
    b.mask = 0;
    for (const Collider* c : b.colliders) {
        b.group |= 1u << c->layer_;
        b.mask |= settings_.CollisionMask(c->layer_);
    }
    if (b.kind == BodyKind::Character && b.collider) {
        b.mask &=
            static_cast<uint32_t>(static_cast<CharacterController*>(b.collider)->collisionMask());
    }
}

bool PhysicsWorldImpl::QueriesHitTriggers(int q) const {
    if (q == static_cast<int>(QueryTriggerInteraction::Ignore)) return false;
    if (q == static_cast<int>(QueryTriggerInteraction::Collide)) return true;
    return settings_.queriesHitTriggers;
}

void PhysicsWorldImpl::PrepareQuery() {
    if (settings_.autoSyncTransforms)
        Sync(false);
    else
        Flush();
}

}  // namespace engine
