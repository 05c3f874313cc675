/*
 * Decides which colliders may meet, in two stages. The pair filter judges whole objects by filter
 * bits, then by rigidbody and body kind. Inside compounds, the child test looks up the two child
 * layers in the matrix rows. That test and the material averaging are global Bullet callbacks
 * installed by StepScope, so the rows passed to it must outlive it.
 */
#include "engine/physics/layer_filter.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include "engine/physics/physics_body.h"

namespace engine {
namespace {

// Bullet's callbacks take no context argument, so the rows reach ChildPairAllowed through this.
thread_local const uint32_t* t_rows = nullptr;

bool ChildPairAllowed(const btCollisionShape* a, const btCollisionShape* b) {
    const int la = a->getUserIndex(), lb = b->getUserIndex();
    // Shapes of our own query probes carry no layer.
    if (!t_rows || la < 0 || lb < 0) return true;
    // Bit lb of row la decides: a row of 0x20 allows layer 5 only. One row is read, so the matrix
    // must be symmetric for the order of shapes not to matter.
    return (t_rows[la] >> lb) & 1u;
}

btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    // 0.2 against 0.6 gives 0.4; Bullet's default product would give 0.12.
    return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}

btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}

}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
        return false;
    const PhysicsBody* a = BodyOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const PhysicsBody* b = BodyOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    // Without a PhysicsBody on both sides, the filter bits alone decide.
    if (!a || !b) return true;
    // A body's own colliders (compound and triggers) never meet each other.
    if (a->rigidbody && a->rigidbody == b->rigidbody) return false;
    if (a->kind == BodyKind::Dynamic || b->kind == BodyKind::Dynamic) return true;
    // Neither side is simulated: only a trigger meeting something that moves matters.
    const bool trigger = a->kind == BodyKind::Trigger || b->kind == BodyKind::Trigger;
    return trigger && (a->moves() || b->moves());
}

// The initializers save the old values before the body overwrites them, so nested scopes restore
// correctly.
StepScope::StepScope(const uint32_t* matrixRows)
    : previousRows_(t_rows),
      previousChild_(gCompoundChildShapePairCallback),
      previousCompoundChild_(gCompoundCompoundChildShapePairCallback),
      previousFriction_(gCalculateCombinedFrictionCallback),
      previousRestitution_(gCalculateCombinedRestitutionCallback) {
    t_rows = matrixRows;
    gCompoundChildShapePairCallback = &ChildPairAllowed;
    gCompoundCompoundChildShapePairCallback = &ChildPairAllowed;
    gCalculateCombinedFrictionCallback = &AverageFriction;
    gCalculateCombinedRestitutionCallback = &AverageRestitution;
}

StepScope::~StepScope() {
    t_rows = previousRows_;
    gCompoundChildShapePairCallback = previousChild_;
    gCompoundCompoundChildShapePairCallback = previousCompoundChild_;
    gCalculateCombinedFrictionCallback = previousFriction_;
    gCalculateCombinedRestitutionCallback = previousRestitution_;
}

}  // namespace engine
