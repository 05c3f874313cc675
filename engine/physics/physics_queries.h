#pragma once
// Scene queries against the physics world: rays, shape casts and overlaps, each filtered by
// a layer mask (bits of the layers to hit) and by whether triggers count. Directions need
// not be normalised; a zero direction hits nothing. Colliders a cast starts inside of are
// not reported by rays.
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/raycast_hit.h"

namespace engine {

class Scene;
class Collider;

class Physics {
public:
    // Closest hit.
    static bool Raycast(Scene& scene, const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                        float maxDistance = kPhysicsInfinity, int layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(Scene& scene, const Vec3& origin, const Vec3& direction,
                        float maxDistance = kPhysicsInfinity, int layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every hit, nearest first.
    static std::vector<RaycastHit> RaycastAll(
        Scene& scene, const Vec3& origin, const Vec3& direction,
        float maxDistance = kPhysicsInfinity, int layerMask = kDefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The same into a caller's vector (cleared first), to cast often without allocating.
    static int RaycastAll(Scene& scene, const Vec3& origin, const Vec3& direction,
                          std::vector<RaycastHit>& hits, float maxDistance = kPhysicsInfinity,
                          int layerMask = kDefaultRaycastLayers,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // A sphere of `radius` swept from `origin` along `direction`; the closest hit.
    static bool SphereCast(Scene& scene, const Vec3& origin, float radius, const Vec3& direction,
                           RaycastHit& hit, float maxDistance = kPhysicsInfinity,
                           int layerMask = kDefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // A capsule with cap centres point1 and point2 swept along `direction`.
    static bool CapsuleCast(Scene& scene, const Vec3& point1, const Vec3& point2, float radius,
                            const Vec3& direction, RaycastHit& hit,
                            float maxDistance = kPhysicsInfinity,
                            int layerMask = kDefaultRaycastLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Colliders touching or inside the shape, each once.
    static std::vector<Collider*> OverlapSphere(
        Scene& scene, const Vec3& center, float radius, int layerMask = kAllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> OverlapCapsule(
        Scene& scene, const Vec3& point0, const Vec3& point1, float radius,
        int layerMask = kAllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool CheckSphere(Scene& scene, const Vec3& center, float radius,
                            int layerMask = kAllLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
};

}  // namespace engine
