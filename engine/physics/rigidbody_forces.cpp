// Forces, torques and explosions on a rigidbody. Kinematic bodies ignore them.
#include <algorithm>

#include "engine/physics/bullet_math.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/rigidbody.h"

namespace engine {
namespace {

// Null for a missing or non-dynamic body, which is how the methods below come to ignore kinematic
// ones.
btRigidBody* Dynamic(PhysicsBody* b) {
    return b && b->kind == BodyKind::Dynamic ? b->rigid.get() : nullptr;
}

}  // namespace

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    btRigidBody* body = Dynamic(LiveBody());
    if (!body) return;
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            body->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Bullet divides by mass when it steps, so multiplying here cancels it: 3 on a body of
            // mass 2 becomes a force of 6 and an acceleration of 3.
            body->applyCentralForce(f * body->getMass());
            break;
        case ForceMode::Impulse:
            body->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            // Bullet's impulse calls apply the linear factor themselves but setLinearVelocity does
            // not, so frozen axes are masked here.
            body->setLinearVelocity(body->getLinearVelocity() + f * body->getLinearFactor());
            break;
    }
    body->activate(true);
}

void Rigidbody::AddRelativeForce(const Vec3& force, ForceMode mode) {
    AddForce(rotation() * force, mode);
}

void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
    btRigidBody* body = Dynamic(LiveBody());
    if (!body) return;
    const btVector3 f = ToBt(force);
    // Bullet takes the point as an offset from the centre of mass, in world axes.
    const btVector3 r = ToBt(worldPoint) - body->getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force:
            body->applyForce(f, r);
            break;
        case ForceMode::Acceleration:
            body->applyForce(f * body->getMass(), r);
            break;
        case ForceMode::Impulse:
            body->applyImpulse(f, r);
            break;
        case ForceMode::VelocityChange:
            // Mass cancels for the linear part only; the spin this gives still depends on the
            // body's inertia.
            body->applyImpulse(f * body->getMass(), r);
            break;
    }
    body->activate(true);
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
    btRigidBody* body = Dynamic(LiveBody());
    if (!body) return;
    const btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force:
            body->applyTorque(t);
            break;
        case ForceMode::Acceleration: {
            // torque = I * alpha, with I in world space.
            const btMatrix3x3& basis = body->getWorldTransform().getBasis();
            // The inertia is diagonal only in the body's frame, so the vector is turned into it
            // (the transpose of a rotation is its inverse), scaled per axis and turned back.
            // Unrotated, with inertia (2, 4, 1), an acceleration of (0, 3, 0) takes a torque of
            // (0, 12, 0).
            const btVector3 local = basis.transpose() * t;
            body->applyTorque(basis * (local * body->getLocalInertia()));
            break;
        }
        case ForceMode::Impulse:
            body->applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            body->setAngularVelocity(body->getAngularVelocity() + t * body->getAngularFactor());
            break;
    }
    body->activate(true);
}

void Rigidbody::AddExplosionForce(float force, const Vec3& position, float radius,
                                  float upwardsModifier, ForceMode mode) {
    btRigidBody* body = Dynamic(LiveBody());
    if (!body) return;
    // Pushed at the point of the body nearest the blast, so off-centre blasts also spin it.
    btVector3 lo, hi;
    body->getAabb(lo, hi);
    const btVector3 centre = ToBt(position);
    // Clamps the centre to the body's world box. For a box from 2 to 4 on x, a centre at 0 gives
    // 2; a centre inside stays put, so its distance is 0 and the force is full.
    btVector3 nearest = centre;
    nearest.setMax(lo);
    nearest.setMin(hi);
    const float distance = (nearest - centre).length();
    if (radius > 0 && distance >= radius) return;
    // At distance 4 of radius 10 this is 0.6. The return above keeps it from going negative.
    const float falloff = radius > 0 ? 1.0f - distance / radius : 1.0f;
    // Lowering the centre changes the direction only; the falloff keeps the true distance.
    const btVector3 from = centre - btVector3(0, upwardsModifier, 0);
    btVector3 dir = nearest - from;
    // A centre inside the box with no upwards modifier leaves no direction. The centre of mass is
    // tried next, then straight up, so normalize never gets a near-zero vector.
    if (dir.length2() < 1e-12f) dir = body->getCenterOfMassPosition() - from;
    if (dir.length2() < 1e-12f) dir = btVector3(0, 1, 0);
    dir.normalize();
    AddForceAtPosition(FromBt(dir * (force * falloff)), FromBt(nearest), mode);
}

}  // namespace engine
