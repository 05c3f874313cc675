#include "engine/physics/query_broadphase.h"

#include <algorithm>

#include "engine/physics/physics_body.h"

namespace engine {
namespace {

PhysicsBody* BodyOfProxy(const btBroadphaseProxy* proxy) {
    return BodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
}

// A query that skips triggers accepts neither a trigger nor an object without layer bits (a
// body whose only colliders are triggers). Both are fixed while the object is in the world:
// the physics world takes an object out before changing either.
bool Solid(const btBroadphaseProxy& proxy) {
    const PhysicsBody* b = BodyOfProxy(&proxy);
    return b && b->kind != BodyKind::Trigger && proxy.m_collisionFilterGroup != 0;
}

const btDbvtVolume& BulletVolume(const btBroadphaseProxy* proxy) {
    return static_cast<const btDbvtProxy*>(proxy)->leaf->volume;
}

}  // namespace

btBroadphaseProxy* QueryBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                                int shapeType, void* userPtr,
                                                int collisionFilterGroup, int collisionFilterMask,
                                                btDispatcher* dispatcher) {
    btBroadphaseProxy* proxy =
        btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup,
                                      collisionFilterMask, dispatcher);
    if (Solid(*proxy)) BodyOfProxy(proxy)->solidLeaf = solid_.insert(BulletVolume(proxy), proxy);
    return proxy;
}

void QueryBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    // The physics world takes every object out while its PhysicsBody still lives.
    if (PhysicsBody* b = BodyOfProxy(proxy); b && b->solidLeaf) {
        solid_.remove(b->solidLeaf);
        b->solidLeaf = nullptr;
    }
    btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

void QueryBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin,
                              const btVector3& aabbMax, btDispatcher* dispatcher) {
    btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
    PhysicsBody* b = BodyOfProxy(proxy);
    if (!b || !b->solidLeaf) return;
    // Bullet's box only changes here, or shrinks to the object's own box when Bullet moves it
    // between its trees: ours need only follow when it grows past ours.
    const btDbvtVolume& bullet = BulletVolume(proxy);
    if (b->solidLeaf->volume.Contain(bullet)) return;
    btDbvtVolume v = bullet;
    solid_.update(b->solidLeaf, v);
}

void QueryBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
    // Leaves inserted one by one make a poor tree; a few re-insertions a step keep it sound.
    solid_.optimizeIncremental(1 + solid_.m_leaves / 100);
}

void QueryBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo,
                              btBroadphaseRayCallback& rayCallback, const btVector3& aabbMin,
                              const btVector3& aabbMax) {
    if (!solidOnly_) {
        btDbvtBroadphase::rayTest(rayFrom, rayTo, rayCallback, aabbMin, aabbMax);
        return;
    }
    struct Visit : btDbvt::ICollide {
        btBroadphaseRayCallback& cb;
        const btVector3& from;
        const btVector3& aabbMin;
        const btVector3& aabbMax;
        std::vector<btBroadphaseProxy*>& found;
        Visit(btBroadphaseRayCallback& c, const btVector3& f, const btVector3& lo,
              const btVector3& hi, std::vector<btBroadphaseProxy*>& out)
            : cb(c), from(f), aabbMin(lo), aabbMax(hi), found(out) {}
        void Process(const btDbvtNode* leaf) override {
            btBroadphaseProxy* proxy = static_cast<btBroadphaseProxy*>(leaf->data);
            // The test Bullet's own walk makes on this object's box.
            const btDbvtVolume& v = BulletVolume(proxy);
            const btVector3 bounds[2] = {v.Mins() - aabbMax, v.Maxs() - aabbMin};
            btScalar tmin = 1;
            if (btRayAabb2(from, cb.m_rayDirectionInverse, cb.m_signs, bounds, tmin, 0,
                           cb.m_lambda_max))
                found.push_back(proxy);
        }
    };
    found_.clear();
    Visit visit(rayCallback, rayFrom, aabbMin, aabbMax, found_);
    solid_.rayTestInternal(solid_.m_root, rayFrom, rayTo, rayCallback.m_rayDirectionInverse,
                           rayCallback.m_signs, rayCallback.m_lambda_max, aabbMin, aabbMax, stack_,
                           visit);
    if (found_.size() > 1) SortInBulletOrder();
    for (btBroadphaseProxy* proxy : found_) {
        if (!rayCallback.process(proxy)) break;
    }
}

void QueryBroadphase::SortInBulletOrder() {
    // Bullet walks its dynamic tree, then its fixed one, each depth first with the second
    // child first. A leaf's place in that walk: its tree, then the turns from the root.
    paths_.clear();
    order_.clear();
    for (btBroadphaseProxy* proxy : found_) {
        const btDbvtNode* node = static_cast<btDbvtProxy*>(proxy)->leaf;
        const size_t start = paths_.size();
        for (; node->parent; node = node->parent)
            paths_.push_back(node->parent->childs[1] == node ? 0 : 1);
        paths_.push_back(node == m_sets[0].m_root ? 0 : 1);
        std::reverse(paths_.begin() + long(start), paths_.end());
        order_.push_back({proxy, start, paths_.size() - start});
    }
    std::sort(order_.begin(), order_.end(), [this](const Place& a, const Place& b) {
        const auto pa = paths_.begin() + long(a.first), pb = paths_.begin() + long(b.first);
        return std::lexicographical_compare(pa, pa + long(a.count), pb, pb + long(b.count));
    });
    for (size_t i = 0; i < order_.size(); ++i)
        found_[i] = order_[i].proxy;
}

QueryBroadphase::SolidOnly::SolidOnly(const btCollisionWorld& world, bool active)
    : broadphase_(active ? dynamic_cast<QueryBroadphase*>(
                               const_cast<btCollisionWorld&>(world).getBroadphase())
                         : nullptr) {
    if (!broadphase_) return;
    previous_ = broadphase_->solidOnly_;
    broadphase_->solidOnly_ = true;
}

QueryBroadphase::SolidOnly::~SolidOnly() {
    if (broadphase_) broadphase_->solidOnly_ = previous_;
}

}  // namespace engine
