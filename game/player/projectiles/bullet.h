#pragma once
// A nail in flight. It does not fly by physics: each fixed step it casts a ray from its tip
// over the distance it will travel and, on a hit, places its tip on the surface and resolves
// what the hit means (ResolveImpact). It can carry enemy bones, stick by a fixed joint or by
// parenting, or drop away under physics on layer "GravityNail". Each ray hit is published on
// the scene's impact stream (Impacts) after the fixed step.
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/physics/collider.h"
#include "engine/physics/raycast_hit.h"
#include "engine/physics/rigidbody.h"
#include "game/base/base_behaviour.h"
#include "game/base/hit.h"
#include "game/enemies/skewer.h"

class Enemy;

class Bullet : public BaseBehaviour {
    ENGINE_COMPONENT(Bullet)
public:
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
    engine::Vec3 _gravity;
    float gravityScale = 0.1f;
    float nailedEnemyAcce = 20;
    float bulletScale = 1;
    float moveMaxDis = 100;
    float moveDis = 0;
    int organBulletHurt = -1;
    engine::RaycastHit hitInfo;

    void Reflect(engine::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;

    // The link to the bones this nail carries (a component beside it, made on first use).
    Skewer& skewer() const;
    const std::vector<engine::Handle<engine::Collider>>& NailingColliders() const {
        return skewer().bones;
    }
    int OrganBulletHurt() const { return organBulletHurt; }
    bool IsStopMove() const { return skewer().stopped; }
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
    // armour and iron deflect it, enemy bones take the hit and are carried (nail_impact.cpp,
    // nail_enemy_hit.cpp).
    void ResolveImpact(engine::Collider* collider, const engine::Vec3& hitPoint);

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
    // The hit of the flight ray as the enemy takes it; the hurt only when asked.
    Hit MakeHit(engine::Collider& collider, const engine::Vec3& hitPoint, bool withHurt) const;
    // The bone goes with the nail, which brakes in it.
    void CarryBone(Enemy& e, engine::Collider& bone, bool carriedNothing);
    // The nail all but stops in a boss's part.
    void CarryBossPart(engine::Collider& bone, bool carriedNothing);
    void FinishBossHit(engine::Collider& bone);
    // Deflect, a spark where the nail glanced off, and removal.
    void GlanceOff();
    // After `delay` seconds the nail starts braking along its velocity of that moment.
    void BrakeLater(float delay);
    void Prepare();
    int collisionMask_ = 0;
    int predictMask_ = 0;
    bool prepared_ = false;
    mutable engine::Handle<Skewer> skewer_;
    bool removing_ = false;
};
