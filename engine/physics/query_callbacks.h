#pragma once
// Internal: filtered Bullet queries shared by Physics and the character controller. Layers
// are tested per collider, so a compound body's children answer for their own layers.
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <vector>

namespace engine {

class Collider;

struct QueryFilter {
    uint32_t layerMask = ~0u;
    bool triggers = true;
    const btCollisionObject* ignore = nullptr;
};

struct QueryHit {
    Collider* collider = nullptr;
    btScalar fraction = 1;
    btVector3 point = btVector3(0, 0, 0);
    btVector3 normal = btVector3(0, 1, 0);
};

bool RayClosest(const btCollisionWorld& world, const btVector3& from, const btVector3& to,
                const QueryFilter& filter, QueryHit& hit);
// Every hit along the ray, unsorted, appended to `hits`.
void RayAll(const btCollisionWorld& world, const btVector3& from, const btVector3& to,
            const QueryFilter& filter, std::vector<QueryHit>& hits);
// The closest hit of `shape` swept from `from` to `to`. With `moving` set, surfaces the
// sweep is moving away from are passed through (a shape resting on a floor can leave it).
bool SweepClosest(const btCollisionWorld& world, const btConvexShape& shape,
                  const btTransform& from, const btTransform& to, const QueryFilter& filter,
                  QueryHit& hit, bool ignoreReceding = false);
// Colliders overlapping `probe` (a collision object that is not in the world), each once.
// Stops after the first when `first` is set. With `pushOut`, also gives the move that takes
// the probe out of its deepest overlap (for recovering a controller).
void Overlap(btCollisionWorld& world, btCollisionObject& probe, const QueryFilter& filter,
             std::vector<Collider*>* colliders, bool first, btVector3* pushOut = nullptr,
             bool* any = nullptr);

}  // namespace engine
