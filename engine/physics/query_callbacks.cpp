/*
 * Runs ray, sweep and overlap queries in Bullet and turns its results into hits on Colliders. Each
 * query hands Bullet a callback that filters twice: Accepts turns down whole bodies before their
 * shapes are tested, then HitCollider checks the layer of the child that was really touched. What
 * survives goes straight into the caller's hit or list. The callbacks hold references to the
 * filter and the output, so they live only for the one call. Rays and sweeps that skip triggers
 * also hold a SolidOnly while Bullet runs.
 */
#include "engine/physics/query_callbacks.h"

#include <algorithm>

#include "engine/physics/physics_body.h"
#include "engine/physics/query_broadphase.h"
#include "engine/physics/world_impl.h"

namespace engine {
namespace {

bool Accepts(const QueryFilter& f, const btBroadphaseProxy* proxy) {
    // The group is a signed int in Bullet; the cast lets bit 31 be tested like the others. This is
    // a test of the whole body, so passing it does not yet mean that the child hit is on a wanted
    // layer.
    if (!(static_cast<uint32_t>(proxy->m_collisionFilterGroup) & f.layerMask)) return false;
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == f.ignore) return false;
    const PhysicsBody* b = BodyOf(o);
    if (!b) return false;
    return f.triggers || b->kind != BodyKind::Trigger;
}

// Null means the hit does not count and the caller has to carry on as if nothing was there. A
// collider on layer 3 has bit 1 << 3 = 8, so a mask of 5 (layers 0 and 2) refuses it even when its
// body passed Accepts. The shift needs layers from 0 to 31.
Collider* HitCollider(const QueryFilter& f, const btCollisionObject* o, int child) {
    const PhysicsBody* b = BodyOf(o);
    if (!b) return nullptr;
    Collider* c = b->ColliderAt(child);
    if (!c || !((1u << PhysicsWorldImpl::CachedLayer(*c)) & f.layerMask)) return nullptr;
    return c;
}

btVector3 WorldNormal(const btCollisionObject* o, const btVector3& n, bool inWorld) {
    // A normal is a direction, so only the rotation is applied and the body's position stays out
    // of it.
    return inWorld ? n : o->getWorldTransform().getBasis() * n;
}

struct ClosestRay : btCollisionWorld::RayResultCallback {
    const QueryFilter& filter;
    QueryHit& hit;
    // Bullet's default ray-convex test: within about 2 mm on curved shapes, and five times
    // faster than its exact one.
    ClosestRay(const QueryFilter& f, QueryHit& h) : filter(f), hit(h) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return Accepts(filter, proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        // Bullet gives no shape info for some shapes; -1 then stands for "no particular child".
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = HitCollider(filter, r.m_collisionObject, child);
        if (!c) return m_closestHitFraction;  // another child may still be hit
        // Shortens the ray to this hit, so Bullet drops whatever lies farther and a later call can
        // only bring a nearer one. It has to come after the layer check, or a refused child would
        // hide what is behind it.
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        hit.collider = c;
        hit.fraction = r.m_hitFraction;
        hit.normal = WorldNormal(r.m_collisionObject, r.m_hitNormalLocal, normalInWorld);
        return r.m_hitFraction;
    }
};

struct AllRay : btCollisionWorld::RayResultCallback {
    const QueryFilter& filter;
    std::vector<QueryHit>& hits;
    AllRay(const QueryFilter& f, std::vector<QueryHit>& h) : filter(f), hits(h) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return Accepts(filter, proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = HitCollider(filter, r.m_collisionObject, child);
        if (!c) return m_closestHitFraction;
        m_collisionObject = r.m_collisionObject;
        QueryHit h;
        h.collider = c;
        h.fraction = r.m_hitFraction;
        h.normal = WorldNormal(r.m_collisionObject, r.m_hitNormalLocal, normalInWorld);
        hits.push_back(h);
        // m_closestHitFraction is never lowered here, so it stays at its starting 1 and nearer
        // hits do not cut off farther ones.
        return m_closestHitFraction;  // keep going to the end of the ray
    }
};

struct ClosestSweep : btCollisionWorld::ConvexResultCallback {
    const QueryFilter& filter;
    QueryHit& hit;
    btVector3 direction;
    bool ignoreReceding;
    ClosestSweep(const QueryFilter& f, QueryHit& h, const btVector3& dir, bool receding)
        : filter(f), hit(h), direction(dir), ignoreReceding(receding) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return Accepts(filter, proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = HitCollider(filter, r.m_hitCollisionObject, child);
        if (!c) return m_closestHitFraction;
        const btVector3 n = WorldNormal(r.m_hitCollisionObject, r.m_hitNormalLocal, normalInWorld);
        // Only the sign counts, so direction need not be unit length. Lifting off a floor, (0, 1,
        // 0) against normal (0, 1, 0) gives 1 and the floor is passed; sliding along it gives 0
        // and passes too. A sweep that goes nowhere has a zero direction and so meets nothing with
        // this set. Returning before the fraction is lowered keeps surfaces farther on reachable.
        if (ignoreReceding && n.dot(direction) >= 0) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        hit.collider = c;
        hit.fraction = r.m_hitFraction;
        hit.normal = n;
        hit.point = r.m_hitPointLocal;  // world space for convex sweeps
        return r.m_hitFraction;
    }
};

struct OverlapCollect : btCollisionWorld::ContactResultCallback {
    const QueryFilter& filter;
    const btCollisionObject* probe;
    std::vector<Collider*>* out;
    bool first;
    btVector3* pushOut;
    btScalar deepest = 0;
    bool found = false;
    OverlapCollect(const QueryFilter& f, const btCollisionObject* p, std::vector<Collider*>* o,
                   bool stopAtFirst, btVector3* push)
        : filter(f), probe(p), out(o), first(stopAtFirst), pushOut(push) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // Once something is found, the remaining objects are turned down before contacts are
        // worked out for them.
        if (first && found) return false;
        return Accepts(filter, proxy);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        // Bullet also reports points that are near but still apart, with a positive distance;
        // exactly 0 counts as touching.
        if (cp.getDistance() > 0) return 0;
        // The probe can come as either body of the pair, and the child index and the normal's sign
        // both depend on which one it is.
        const bool probeIs0 = w0->getCollisionObject() == probe;
        const btCollisionObjectWrapper* other = probeIs0 ? w1 : w0;
        Collider* c = HitCollider(filter, other->getCollisionObject(), probeIs0 ? i1 : i0);
        if (!c) return 0;
        found = true;
        if (out && std::find(out->begin(), out->end(), c) == out->end()) out->push_back(c);
        // Keeps the deepest point only: after one at -0.03 the push is 0.03 long, and one at -0.01
        // leaves it alone. With no point below 0, pushOut is not written, so the caller sets its
        // starting value.
        if (pushOut && -cp.getDistance() > deepest) {
            // The normal points from body 1 towards body 0.
            const btVector3 n = probeIs0 ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
            deepest = -cp.getDistance();
            *pushOut = n * deepest;
        }
        return 0;
    }
};

}  // namespace

bool RayClosest(const btCollisionWorld& world, const btVector3& from, const btVector3& to,
                const QueryFilter& filter, QueryHit& hit) {
    ClosestRay cb(filter, hit);
    // Needs a name: an unnamed temporary would end before rayTest and the walk would use the full
    // tree again.
    const QueryBroadphase::SolidOnly solid(world, !filter.triggers);
    world.rayTest(from, to, cb);
    // Judged by the collider alone, so `hit` must come in with a null one.
    if (!hit.collider) return false;
    hit.point = from.lerp(to, hit.fraction);
    return true;
}

void RayAll(const btCollisionWorld& world, const btVector3& from, const btVector3& to,
            const QueryFilter& filter, std::vector<QueryHit>& hits) {
    // `hits` may already hold entries from the caller; only those added from here on get their
    // point from this ray.
    const size_t start = hits.size();
    AllRay cb(filter, hits);
    const QueryBroadphase::SolidOnly solid(world, !filter.triggers);
    world.rayTest(from, to, cb);
    for (size_t i = start; i < hits.size(); ++i)
        hits[i].point = from.lerp(to, hits[i].fraction);
}

bool SweepClosest(const btCollisionWorld& world, const btConvexShape& shape,
                  const btTransform& from, const btTransform& to, const QueryFilter& filter,
                  QueryHit& hit, bool ignoreReceding) {
    // The direction comes from the two origins, so a turn between `from` and `to` plays no part in
    // the receding test.
    ClosestSweep cb(filter, hit, to.getOrigin() - from.getOrigin(), ignoreReceding);
    const QueryBroadphase::SolidOnly solid(world, !filter.triggers);
    world.convexSweepTest(&shape, from, to, cb, 0);
    return hit.collider != nullptr;
}

void Overlap(btCollisionWorld& world, btCollisionObject& probe, const QueryFilter& filter,
             std::vector<Collider*>* colliders, bool first, btVector3* pushOut, bool* any) {
    OverlapCollect cb(filter, &probe, colliders, first, pushOut);
    world.contactTest(&probe, cb);
    if (any) *any = cb.found;
}

}  // namespace engine
