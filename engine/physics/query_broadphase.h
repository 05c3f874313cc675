#pragma once
// Internal: Bullet's tree broadphase, plus a second tree holding only the objects a query
// that skips triggers can ever hit. Triggers (a cloud of flying nails, zones) and objects with
// no layer bits stay out of it, so such rays and sweeps cost the same however many triggers
// are about. The second tree's boxes always contain Bullet's own, and each candidate is
// checked against Bullet's box as well: a query meets exactly the objects it would meet in
// Bullet's trees, in the same order.
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <vector>

namespace engine {

class QueryBroadphase final : public btDbvtBroadphase {
public:
    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                   int shapeType, void* userPtr, int collisionFilterGroup,
                                   int collisionFilterMask, btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void rayTest(const btVector3& rayFrom, const btVector3& rayTo,
                 btBroadphaseRayCallback& rayCallback, const btVector3& aabbMin,
                 const btVector3& aabbMax) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;

    // While one is alive (and `active`), rays and sweeps through `world` walk the solid tree
    // only, when its broadphase is a QueryBroadphase.
    class SolidOnly {
    public:
        SolidOnly(const btCollisionWorld& world, bool active);
        ~SolidOnly();
        SolidOnly(const SolidOnly&) = delete;
        SolidOnly& operator=(const SolidOnly&) = delete;

    private:
        QueryBroadphase* broadphase_;
        bool previous_ = false;
    };

private:
    // Puts found_ in the order Bullet's own walk would meet them, so ties (two surfaces at
    // the same distance) go the same way.
    void SortInBulletOrder();
    struct Place {
        btBroadphaseProxy* proxy;
        size_t first, count;  // its path in paths_
    };

    btDbvt solid_;
    bool solidOnly_ = false;
    btAlignedObjectArray<const btDbvtNode*> stack_;
    std::vector<btBroadphaseProxy*> found_;
    std::vector<uint8_t> paths_;
    std::vector<Place> order_;
};

}  // namespace engine
