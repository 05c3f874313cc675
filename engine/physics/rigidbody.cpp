/*
 * Keeps a body's settings and passes them on to its Bullet body once there is one. Setters store
 * the value first, so it is there for a body built later, then either update the live body through
 * ApplyMotionSettings or ask for a rebuild through MarkRebuild. Calls that need an up-to-date body
 * go through LiveBody, which flushes the world's pending changes; the velocity calls use body_ as
 * it stands and fall back to the pending values.
 */
#include "engine/physics/rigidbody.h"

#include "engine/physics/bullet_math.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/world_impl.h"

namespace engine {

Rigidbody::Rigidbody() = default;
Rigidbody::~Rigidbody() {
    // Freed without OnDisable when a scene is torn down.
    if (world_) world_->RemoveRigidbody(*this);
}

// Members are passed directly, not through their setters, so visiting them updates no live body.
void Rigidbody::Reflect(FieldVisitor& v) {
    v.Field("mass", mass_);
    v.Field("drag", drag_);
    v.Field("angularDrag", angularDrag_);
    v.Field("useGravity", useGravity_);
    v.Field("isKinematic", isKinematic_);
    v.Field("interpolation", interpolation_);
    v.Field("collisionDetectionMode", detection_);
    v.Field("constraints", constraints_);
    v.Field("inertiaTensorScale", inertiaScale_);
    v.Field("sleepLinearVelocity", sleepLinear_);
    v.Field("sleepAngularVelocity", sleepAngular_);
}

void Rigidbody::OnEnable() {
    PhysicsWorld::Of(scene()).impl().AddRigidbody(*this);
}

void Rigidbody::OnDisable() {
    if (world_) world_->RemoveRigidbody(*this);
}

// Both flags are needed: buildDirty_ marks this body, and MarkDirty tells the world that it has
// work to flush.
void Rigidbody::MarkRebuild() {
    buildDirty_ = true;
    if (world_) world_->MarkDirty();
}

void Rigidbody::ApplyMotionSettings() {
    if (world_ && body_) world_->ApplyMotionSettings(*this);
}

PhysicsBody* Rigidbody::LiveBody() const {
    if (!world_) return nullptr;
    // Flush comes before body_ is read, since building may create or replace the body. For the
    // same reason, do not keep the returned pointer across later changes.
    world_->Flush();
    return body_ && body_->inWorld ? body_.get() : nullptr;
}

void Rigidbody::SetMass(float mass) {
    mass_ = mass;
    ApplyMotionSettings();
}

void Rigidbody::SetDrag(float drag) {
    drag_ = drag;
    ApplyMotionSettings();
}

void Rigidbody::SetAngularDrag(float drag) {
    angularDrag_ = drag;
    ApplyMotionSettings();
}

void Rigidbody::SetUseGravity(bool use) {
    useGravity_ = use;
    ApplyMotionSettings();
    // Bullet applies no gravity to a sleeping body, so without this one at rest would not react to
    // the change.
    if (body_ && body_->rigid) body_->rigid->activate(true);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (kinematic == isKinematic_) return;
    isKinematic_ = kinematic;
    // The pair filter depends on the kind, so the body goes through the world again.
    MarkRebuild();
}

void Rigidbody::SetInertiaTensorScale(const Vec3& scale) {
    inertiaScale_ = scale;
    // Lets a bad value in the new scale be logged again.
    warnedInertia_ = false;
    ApplyMotionSettings();
}

Vec3 Rigidbody::inertiaTensor() const {
    if (PhysicsBody* b = LiveBody()) {
        const btVector3 inv = b->rigid->getInvInertiaDiagLocal();
        // Bullet stores inverses, with 0 for an axis that cannot be turned. An inverse of (0.5, 0,
        // 4) reads as (2, 0, 0.25), with no division by zero.
        auto moment = [](btScalar i) { return i > 0 ? 1 / i : btScalar(0); };
        return {moment(inv.x()), moment(inv.y()), moment(inv.z())};
    }
    return Vec3{};
}

void Rigidbody::SetSleepThresholds(float linear, float angular) {
    sleepLinear_ = linear;
    sleepAngular_ = angular;
    ApplyMotionSettings();
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode mode) {
    detection_ = mode;
    ApplyMotionSettings();
}

void Rigidbody::SetConstraints(int constraints) {
    constraints_ = constraints;
    ApplyMotionSettings();
    if (!body_ || !body_->rigid) return;
    // Factors only stop future motion; what the body already has on frozen axes goes too.
    btRigidBody& body = *body_->rigid;
    // A frozen axis has factor 0: velocity (3, 2, 1) with Y frozen becomes (3, 0, 1). The factors
    // are read from the body, so the settings are applied first.
    body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor());
    body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
    body.activate(true);
}

Vec3 Rigidbody::velocity() const {
    if (body_ && body_->rigid) return FromBt(body_->rigid->getLinearVelocity());
    return pendingVelocity_;
}

void Rigidbody::SetVelocity(const Vec3& v) {
    pendingVelocity_ = v;
    if (!body_ || !body_->rigid) return;
    body_->rigid->setLinearVelocity(ToBt(v));
    body_->rigid->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
    if (body_ && body_->rigid) return FromBt(body_->rigid->getAngularVelocity());
    return pendingAngularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
    pendingAngularVelocity_ = w;
    if (!body_ || !body_->rigid) return;
    body_->rigid->setAngularVelocity(ToBt(w));
    body_->rigid->activate(true);
}

Vec3 Rigidbody::GetPointVelocity(const Vec3& worldPoint) const {
    if (!body_ || !body_->rigid) return pendingVelocity_;
    const btRigidBody& body = *body_->rigid;
    // Bullet wants the offset from the centre of mass in world axes and returns v + w x r. At rest
    // but spinning at (0, 0, 2), a point at offset (1, 0, 0) moves at (0, 2, 0).
    return FromBt(body.getVelocityInLocalPoint(ToBt(worldPoint) - body.getCenterOfMassPosition()));
}

Vec3 Rigidbody::worldCenterOfMass() const {
    if (PhysicsBody* b = LiveBody()) return FromBt(b->rigid->getCenterOfMassPosition());
    return transform().position();
}

Vec3 Rigidbody::position() const {
    // Bullet's transform sits at the centre of mass; comLocalInverse leads back to the object's
    // origin. With the centre 1 above the origin and no rotation, a Bullet position of (0, 5, 0)
    // gives (0, 4, 0).
    if (PhysicsBody* b = LiveBody())
        return FromBt((b->rigid->getWorldTransform() * b->comLocalInverse).getOrigin());
    return transform().position();
}

Quat Rigidbody::rotation() const {
    if (PhysicsBody* b = LiveBody())
        return FromBt((b->rigid->getWorldTransform() * b->comLocalInverse).getRotation());
    return transform().rotation();
}

void Rigidbody::MovePosition(const Vec3& p) {
    // Only the transform is written; the world picks the new pose up from there at its next step.
    transform().SetPosition(p);
}

void Rigidbody::MoveRotation(const Quat& r) {
    transform().SetRotation(r);
}

void Rigidbody::Sleep() {
    PhysicsBody* b = LiveBody();
    if (!b) return;
    btRigidBody& body = *b->rigid;
    // Motion and gathered forces are cleared first, or they would carry on when the body wakes.
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.clearForces();
    body.setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (PhysicsBody* b = LiveBody()) b->rigid->activate(true);
}

bool Rigidbody::IsSleeping() const {
    PhysicsBody* b = LiveBody();
    return b && b->rigid->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace engine
