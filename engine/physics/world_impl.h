#pragma once
// Internal: the Bullet world of one scene and the bookkeeping between it and the components.
// Components register in OnEnable and leave in OnDisable; what they add is built by Flush()
// (before every step and query), what they remove leaves Bullet at once.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/physics/collision.h"
#include "engine/physics/layer_filter.h"
#include "engine/physics/pair_tracker.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_settings.h"
#include "engine/physics/query_broadphase.h"

namespace engine {

class Collider;
class Joint;
class Rigidbody;
class SceneObject;
struct Time;

class PhysicsWorldImpl {
public:
    PhysicsWorldImpl();
    ~PhysicsWorldImpl();
    PhysicsWorldImpl(const PhysicsWorldImpl&) = delete;
    PhysicsWorldImpl& operator=(const PhysicsWorldImpl&) = delete;

    // Registration, from the components' OnEnable / OnDisable. A component freed without
    // OnDisable (a scene torn down) leaves from its destructor with `quiet` set: its
    // transform's parents may be gone, so nothing is rebuilt then.
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c, bool quiet = false);
    void AddRigidbody(Rigidbody& rb);
    void RemoveRigidbody(Rigidbody& rb);
    void AddJoint(Joint& j);
    void RemoveJoint(Joint& j);

    // See PhysicsWorld::StartAfresh.
    bool StartAfresh();

    // Something changed that Flush must build.
    void MarkDirty() { dirty_ = true; }
    void MarkJointsPending() { jointsPending_ = dirty_ = true; }
    void Flush();
    // Flush, then push moved transforms, layer changes and re-parenting into Bullet.
    void SyncTransforms() { Sync(false); }
    void Step(float dt);
    void Interpolate(const Time& time);
    // Before a query: built and, when asked for, synced.
    void PrepareQuery();
    bool QueriesHitTriggers(int queryTriggerInteraction) const;

    void ApplyMotionSettings(Rigidbody& rb);
    // The body's inertia scale with components that are not positive read as 1 (logged once).
    static Vec3 InertiaScale(Rigidbody& rb);
    void ApplyJointSettings(Joint& j);
    // Places a static, trigger or character object at its transform.
    void PlaceStandalone(PhysicsBody& b);
    void UpdateAabb(btCollisionObject& o) { world_->updateSingleAabb(&o); }

    btDiscreteDynamicsWorld& bullet() { return *world_; }
    PhysicsSettings& settings() { return settings_; }
    Vec3 gravity() const { return gravity_; }
    void SetGravity(const Vec3& g);
    float fixedDeltaTime() const { return fixedDt_; }
    int bodyCount() const { return world_->getNumCollisionObjects(); }
    int constraintCount() const { return world_->getNumConstraints(); }

    static int CachedLayer(const Collider& c);
    static int LayerOf(const SceneObject& o);

private:
    struct Event {
        enum Type : uint8_t { Enter, Stay, Exit, TriggerEnter, TriggerExit } type;
        Handle<Collider> a, b;
        Vec3 relativeVelocity;          // b's point velocity minus a's
        Vec3 impulse;                   // on a
        Vec3 velocityA, velocityB;      // each side's own velocity before the step
        uint32_t first = 0, count = 0;  // into points_, normals towards a
    };
    struct BrokenJoint {
        Handle<Joint> joint;
        float force;
    };

    // Building (world_build.cpp).
    void ResolveAttachment(Collider& c);
    Rigidbody* FindBodyAbove(Collider& c) const;
    Rigidbody* FindBodyOn(SceneObject& o) const;
    void BuildRigidbody(Rigidbody& rb);
    void BuildStandalone(Collider& c, BodyKind kind, Rigidbody* follows);
    void DestroyStandalone(Collider& c);
    void DetachFromCompound(Collider& c, bool rebuild = true);
    void AddToWorld(PhysicsBody& b);
    void RemoveFromWorld(PhysicsBody& b);
    void ComputeFilter(PhysicsBody& b) const;
    void SortByDepth();
    uint32_t AllocSlot();
    void FreeSlot(uint32_t slot);

    // Syncing (world_sync.cpp).
    void Sync(bool beforeStep);
    void RestoreInterpolated();
    void Refilter();
    void PostStep();

    // Joints (world_joints.cpp).
    bool BuildJoint(Joint& j);
    void ComputeJointFrames(Joint& j, Rigidbody& own, Rigidbody* other);
    void DestroyConstraint(Joint& j);
    void CheckJointBreaks();
    // Joints that put their drifted bodies back, before the poses go out.
    void ProjectJoints();
    void DispatchJointBreaks();

    // Contacts (world_contacts.cpp).
    void CollectContacts();
    void DispatchEvents();
    btVector3 PointVelocity(const PhysicsBody& b, const btVector3& p) const;

    PhysicsSettings settings_;
    Vec3 gravity_{0, -9.81f, 0};
    float fixedDt_ = 0.02f;
    uint32_t matrixVersion_ = 0;

    void MakeBulletWorld();

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<QueryBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    PairFilter pairFilter_;
    btEmptyShape emptyShape_;

    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> rigidbodies_;
    std::vector<Rigidbody*> byDepth_;  // parents before children, for writing poses
    std::vector<Joint*> joints_;
    std::vector<uint32_t> freeSlots_;
    uint32_t nextSlot_ = 1;
    bool dirty_ = false;
    bool jointsPending_ = false;
    bool orderDirty_ = false;
    bool anyRefilter_ = false;
    bool anyInterpolated_ = false;  // some body may hold a blended pose

    PairTracker pairs_;
    std::vector<Event> events_;
    std::vector<ContactPoint> points_;
    std::vector<ContactPoint> flipped_;
    std::vector<BrokenJoint> broken_;
    std::vector<btScalar> masses_;
    std::vector<uint8_t> restore_;
};

}  // namespace engine
