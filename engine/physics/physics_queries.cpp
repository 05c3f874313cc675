/*
 * Answers ray, sweep and overlap queries on a scene's Bullet world. Casts go through Begin, which
 * prepares the world, builds the filter and turns the direction and distance into a unit vector
 * and finite length; the Bullet-side result is then converted by Fill. Overlaps share
 * OverlapShape, which places a temporary object at the queried pose. A cast with unusable input
 * reports no hit instead of reaching Bullet.
 */
#include "engine/physics/physics_queries.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/query_callbacks.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/world_impl.h"

namespace engine {
namespace {

// "Infinite" casts stop here, well inside float precision for fractions along the ray.
constexpr float kFarthest = 10000.0f;

// The checked input of one cast. While valid is false, dir may be unnormalised and length is 0, so
// callers must test it before building an end point.
struct Cast {
    PhysicsWorldImpl& world;
    QueryFilter filter;
    btVector3 dir;
    float length = 0;
    bool valid = false;
};

// Prepares the world even when the cast then proves invalid. The trigger choice is resolved here
// to a plain yes or no, so the filter never carries UseGlobal.
Cast Begin(Scene& scene, const Vec3& direction, float maxDistance, int layerMask,
           QueryTriggerInteraction triggers) {
    PhysicsWorldImpl& w = PhysicsWorld::Of(scene).impl();
    w.PrepareQuery();
    Cast c{w, {}, ToBt(direction), 0, false};
    c.filter.layerMask = static_cast<uint32_t>(layerMask);
    c.filter.triggers = w.QueriesHitTriggers(static_cast<int>(triggers));
    const float len = c.dir.length();
    // Written as a negated comparison so that a NaN length fails too, as every comparison with NaN
    // is false.
    if (!(len > 1e-9f) || !(maxDistance > 0) || std::isnan(maxDistance)) return c;
    c.dir /= len;
    // The default distance is infinity, and multiplying a zero direction component by it would
    // give NaN in the end point. A request for 50 stays 50; infinity becomes 10000.
    c.length = std::min(maxDistance, kFarthest);
    c.valid = true;
    return c;
}

// The fraction runs along the clamped cast, so length must be the one the end point was built
// from: fraction 0.25 of a cast of 40 gives distance 10. The hit must carry a collider, as it is
// dereferenced here.
void Fill(RaycastHit& out, const QueryHit& h, float length) {
    out.collider = h.collider;
    out.rigidbody = h.collider->attachedRigidbody();
    out.point = FromBt(h.point);
    // A zero normal is passed on as it is, because normalising it would divide by zero.
    out.normal = FromBt(h.normal.length2() > 0 ? h.normal.normalized() : h.normal);
    out.distance = h.fraction * length;
}

// Moves the shape in a straight line without turning it, since end copies the start's rotation and
// changes only the origin. On a miss, hit keeps what the caller had in it.
bool SweepShape(Scene& scene, const btConvexShape& shape, const btTransform& start,
                const Vec3& direction, RaycastHit& hit, float maxDistance, int layerMask,
                QueryTriggerInteraction triggers) {
    Cast c = Begin(scene, direction, maxDistance, layerMask, triggers);
    if (!c.valid) return false;
    btTransform end = start;
    end.setOrigin(start.getOrigin() + c.dir * c.length);
    QueryHit h;
    if (!SweepClosest(c.world.bullet(), shape, start, end, c.filter, h)) return false;
    Fill(hit, h, c.length);
    return true;
}

// Bullet's btCapsuleShape lies along its local Y axis, centred on its origin, so the frame sits at
// the midpoint and turns up onto the axis. Nearly coincident points give no usable axis and keep
// the identity rotation; the capsule is then practically a sphere.
btTransform CapsuleFrame(const Vec3& p0, const Vec3& p1) {
    const Vec3 axis = p1 - p0;
    const Quat r = axis.SqrMagnitude() > 1e-12f ? Quat::FromToRotation(Vec3::Up(), axis) : Quat{};
    return ToBt((p0 + p1) * 0.5f, r);
}

}  // namespace

bool Physics::Raycast(Scene& scene, const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                      float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    Cast c = Begin(scene, direction, maxDistance, layerMask, triggers);
    if (!c.valid) return false;
    const btVector3 from = ToBt(origin);
    QueryHit h;
    if (!RayClosest(c.world.bullet(), from, from + c.dir * c.length, c.filter, h)) return false;
    Fill(hit, h, c.length);
    return true;
}

bool Physics::Raycast(Scene& scene, const Vec3& origin, const Vec3& direction, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(scene, origin, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(Scene& scene, const Vec3& origin, const Vec3& direction,
                                            float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    RaycastAll(scene, origin, direction, hits, maxDistance, layerMask, triggers);
    return hits;
}

int Physics::RaycastAll(Scene& scene, const Vec3& origin, const Vec3& direction,
                        std::vector<RaycastHit>& hits, float maxDistance, int layerMask,
                        QueryTriggerInteraction triggers) {
    // Cleared before the validity check, so an invalid cast also leaves the caller with an empty
    // list and not with older hits.
    hits.clear();
    Cast c = Begin(scene, direction, maxDistance, layerMask, triggers);
    if (!c.valid) return 0;
    // Kept per thread between calls so its capacity is reused; it must be cleared each time
    // because it still holds the previous cast's hits.
    thread_local std::vector<QueryHit> found;
    found.clear();
    const btVector3 from = ToBt(origin);
    RayAll(c.world.bullet(), from, from + c.dir * c.length, c.filter, found);
    // Stable, so hits at equal fractions stay in the order they were found.
    std::stable_sort(found.begin(), found.end(),
                     [](const QueryHit& a, const QueryHit& b) { return a.fraction < b.fraction; });
    hits.resize(found.size());
    for (size_t i = 0; i < found.size(); ++i)
        Fill(hits[i], found[i], c.length);
    return static_cast<int>(hits.size());
}

bool Physics::SphereCast(Scene& scene, const Vec3& origin, float radius, const Vec3& direction,
                         RaycastHit& hit, float maxDistance, int layerMask,
                         QueryTriggerInteraction triggers) {
    // The radius is raised to at least 0.0001, so zero or negative input still makes a valid
    // sphere.
    const btSphereShape sphere(std::max(radius, 1e-4f));
    return SweepShape(scene, sphere, ToBt(origin, Quat{}), direction, hit, maxDistance, layerMask,
                      triggers);
}

bool Physics::CapsuleCast(Scene& scene, const Vec3& point1, const Vec3& point2, float radius,
                          const Vec3& direction, RaycastHit& hit, float maxDistance, int layerMask,
                          QueryTriggerInteraction triggers) {
    // Bullet takes the distance between the cap centres as height, without the caps: centres 2
    // apart with radius 0.5 make a capsule 3 long overall.
    const btCapsuleShape capsule(std::max(radius, 1e-4f), Distance(point1, point2));
    return SweepShape(scene, capsule, CapsuleFrame(point1, point2), direction, hit, maxDistance,
                      layerMask, triggers);
}

namespace {

// Has two modes. With first false the colliders are collected and returned; with first true no
// list is handed over, so the returned vector is empty and the answer comes only through any.
std::vector<Collider*> OverlapShape(Scene& scene, btCollisionShape& shape, const btTransform& at,
                                    int layerMask, QueryTriggerInteraction triggers, bool first,
                                    bool* any) {
    PhysicsWorldImpl& w = PhysicsWorld::Of(scene).impl();
    w.PrepareQuery();
    QueryFilter filter;
    filter.layerMask = static_cast<uint32_t>(layerMask);
    filter.triggers = w.QueriesHitTriggers(static_cast<int>(triggers));
    // The probe only borrows the shape, so the caller's shape has to outlive this call; neither is
    // added to the world here.
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(at);
    std::vector<Collider*> out;
    Overlap(w.bullet(), probe, filter, first ? nullptr : &out, first, nullptr, any);
    return out;
}

}  // namespace

std::vector<Collider*> Physics::OverlapSphere(Scene& scene, const Vec3& center, float radius,
                                              int layerMask, QueryTriggerInteraction triggers) {
    btSphereShape sphere(std::max(radius, 1e-4f));
    return OverlapShape(scene, sphere, ToBt(center, Quat{}), layerMask, triggers, false, nullptr);
}

std::vector<Collider*> Physics::OverlapCapsule(Scene& scene, const Vec3& point0, const Vec3& point1,
                                               float radius, int layerMask,
                                               QueryTriggerInteraction triggers) {
    btCapsuleShape capsule(std::max(radius, 1e-4f), Distance(point0, point1));
    return OverlapShape(scene, capsule, CapsuleFrame(point0, point1), layerMask, triggers, false,
                        nullptr);
}

bool Physics::CheckSphere(Scene& scene, const Vec3& center, float radius, int layerMask,
                          QueryTriggerInteraction triggers) {
    btSphereShape sphere(std::max(radius, 1e-4f));
    // Starts false because the returned vector says nothing in this mode.
    bool any = false;
    OverlapShape(scene, sphere, ToBt(center, Quat{}), layerMask, triggers, true, &any);
    return any;
}

}  // namespace engine
