#pragma once
// A nail in flight. It does not fly by physics: each fixed step it casts a ray from its tip
// over the distance it will travel and, on a hit, places its tip on the surface and resolves
// what the hit means (ResolveImpact). It can carry enemy bones, stick by a fixed joint or by
// parenting, or drop away under physics on layer "GravityNail".
#include <functional>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/physics/collider.h"
#include "engine/physics/raycast_hit.h"
#include "engine/physics/rigidbody.h"
#include "game/base/base_behaviour.h"

class Enemy;

class Bullet : public BaseBehaviour {
    ENGINE_COMPONENT(Bullet)
public:
    // Watches or replaces what a hit of the flight ray means. Called on every hit with the
    // nail already placed with its tip on the surface; hit.collider is alive at the call. The
    // default runs the nail's own ResolveImpact; an empty function restores it.
    using ImpactResolver = std::function<void(Bullet&, const engine::RaycastHit&)>;
    static void SetImpactResolver(ImpactResolver resolver);
    static const ImpactResolver& GetImpactResolver();

    // Data (defaults of a fresh nail; the templates carry the rest).
    engine::Vec3 bulletVelocity;
    float showDeep = 0.05f;
    bool isMoving = true;
    // Layer names; turned into masks at start.
    std::vector<std::string> collisionLayers;
    float predictCollisionDistance = 1;
    std::vector<std::string> predictCollisionLayers;
    float length = 1;
    engine::Handle<engine::Rigidbody> _rigidbody;
    engine::Handle<engine::Collider> _collider;
    std::vector<engine::Handle<engine::Collider>> nailingColliders;
    engine::Vec3 _gravity;
    float gravityScale = 0.1f;
    float nailedEnemyAcce = 20;
    float bulletScale = 1;
    float moveMaxDis = 100;
    float moveDis = 0;
    int organBulletHurt = -1;
    bool isStopMove = false;
    engine::RaycastHit hitInfo;

    void Reflect(engine::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;

    const std::vector<engine::Handle<engine::Collider>>& NailingColliders() const {
        return nailingColliders;
    }
    int OrganBulletHurt() const { return organBulletHurt; }
    bool IsStopMove() const { return isStopMove; }
    int collisionMask() const { return collisionMask_; }
    int predictCollisionMask() const { return predictMask_; }
    // The nail's flight direction (its forward).
    engine::Vec3 Forward() const;

    void SetMovingFlag(bool moving);
    void AddNailingCollider(engine::Collider* collider);
    void NailingIntoWithFixedJoint(engine::SceneObject* to, bool isAddForce);
    void NailingIntoWithRemoveRig(engine::SceneObject* to, bool isAddForce,
                                  const std::string& layerName);
    bool IsCollideInPredictDistance();
    void updateShowDeep();
    void NailEnemy(const engine::Vec3& hitPoint);
    void StopMove();
    static void StopMoveOnEnemy(engine::Collider* collider);
    void UnfixedWithColliders();
    void UnfixedAndNailingIntoWithRemoveRig();
    float GetBulletHurt() const;
    void removeSelf();

    // What a hit means, by the collider's layer, tag and bone name: walls hold the nail and
    // pin what it carries, the floor releases a carried bone, props go off, stuck nails,
    // armour and iron deflect it, enemy bones are hurt and carried (nail_impact.cpp,
    // nail_enemy_hit.cpp).
    void ResolveImpact(engine::Collider* collider, const engine::Vec3& hitPoint);
    // A hit on a boss's bone: hurt, hit-stop, cut limbs; the nail all but stops in the boss.
    void ShootBoss(engine::Collider* collider, const engine::Vec3& hitPoint);

    // Moves the nail onto "GravityNail" as a free physics body (a deflected nail).
    void Deflect();
    // Deflect, then give the nail its velocity as an instant velocity change.
    void Bounce();
    // The nail has been prepared (start ran): masks made, sizes scaled.
    bool prepared() const { return prepared_; }

private:
    void HitWall(engine::SceneObject& wall, const engine::Vec3& hitPoint);
    void HitGround();
    void HitProp(engine::Collider& collider, const engine::Vec3& hitPoint);
    void HitEnemy(engine::Collider& collider, const engine::Vec3& hitPoint);
    void HitOrdinaryEnemy(Enemy& e, engine::Collider* collider, const engine::Vec3& hitPoint);
    // Deflect, a spark where the nail glanced off, and removal.
    void GlanceOff();
    // After `delay` seconds the nail starts braking along its velocity of that moment.
    void BrakeLater(float delay);
    void Prepare();
    int collisionMask_ = 0;
    int predictMask_ = 0;
    bool prepared_ = false;
    bool removing_ = false;
};
