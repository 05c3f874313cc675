#pragma once
// Internal: how the layer matrix reaches Bullet. Each collision object's filter group holds
// the layer bits of its colliders and its mask the layers they collide with; the pair filter
// also drops pairs that can never matter (static against static, kinematic against static,
// a body against its own triggers). Inside a compound body each child shape carries its own
// layer (as the shape's user index), checked child by child during the step.
#include <btBulletCollisionCommon.h>

#include <cstdint>

namespace engine {

class PairFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0,
                                 btBroadphaseProxy* proxy1) const override;
};

// Installs, for the duration of one step, the child-shape layer test and the material
// combination rule (average friction and bounciness), and restores what was there before.
class StepScope {
public:
    explicit StepScope(const uint32_t* matrixRows);
    ~StepScope();
    StepScope(const StepScope&) = delete;
    StepScope& operator=(const StepScope&) = delete;

private:
    const uint32_t* previousRows_;
    bool (*previousChild_)(const btCollisionShape*, const btCollisionShape*);
    bool (*previousCompoundChild_)(const btCollisionShape*, const btCollisionShape*);
    btScalar (*previousFriction_)(const btCollisionObject*, const btCollisionObject*);
    btScalar (*previousRestitution_)(const btCollisionObject*, const btCollisionObject*);
};

}  // namespace engine
