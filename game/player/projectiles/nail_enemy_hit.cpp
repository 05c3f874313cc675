// A nail meeting an enemy's bone: armour and iron deflect it, a boss has rules of its own,
// and an ordinary enemy is hurt, goes limp and has the bone carried off (or its head shot
// off, or the bone taken into the wall just behind it).
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/fixed_joint.h"
#include "engine/platform/haptics.h"
#include "game/data/data_manager.h"
#include "game/enemies/body_parts.h"
#include "game/enemies/enemy.h"
#include "game/player/projectiles/bullet.h"
#include "game/player/projectiles/nail_helpers.h"

using engine::Collider;
using engine::SceneObject;
using engine::Vec3;
using NailHelpers::EnemyOf;

namespace {

bool IsHeadAlias(const std::string& name) {
    return name == "R Head" || name == "L Head" || name == "R Head 1";
}

// The bone's own collider (not an armour collider on a child of it).
Collider* ColliderOf(engine::Transform* bone) {
    if (!bone) return nullptr;
    if (auto* c = bone->sceneObject().GetComponent<Collider>()) return c;
    return bone->sceneObject().GetComponentInChildren<Collider>(true);
}

// Tears the bone off after the hurt that reached the limit, and pays for it first.
void TearOffLater(Bullet& nail, Enemy& e, Collider& collider, const Vec3& hitPoint) {
    engine::Handle<Enemy> enemy(&e);
    engine::Handle<Collider> bone(&collider);
    nail.routines.push_back(nail.scene().routines().Delay(&nail, 0.5f, [enemy, bone, hitPoint] {
        Enemy* en = enemy.Get();
        Collider* c = bone.Get();
        if (!en || !c) return;
        en->NailedAward(*c, hitPoint, false);
        en->DisconnectByCollider(*c);
    }));
}

}  // namespace

void Bullet::HitEnemy(Collider& collider, const Vec3& hitPoint) {
    DataManager* data = DataManager::Instance();
    if (data && data->VibrationOpen() == 1) engine::Haptics::LightImpact();
    SceneObject& obj = collider.sceneObject();
    Enemy* e = EnemyOf(collider);
    if (!e) {
        // A bone that belongs to no enemy any more: the nail just stays in it.
        NailingIntoWithRemoveRig(&obj, false, "NoCollison");
        return;
    }
    if (e->IsHaveArmor(obj)) {
        GlanceOff();
        if (auto* armour = obj.GetComponent<HumanBody>()) {
            armour->hurtCount += GetBulletHurt();
            e->ArmorShooted(obj, armour->hurtCount >= static_cast<float>(e->ArmorMaxHurt));
        }
        return;
    }
    if (e->IsHaveIron(obj)) {
        GlanceOff();
        return;
    }
    if (e->isBoss) {
        ShootBoss(&collider, hitPoint);
        return;
    }
    HitOrdinaryEnemy(*e, &collider, hitPoint);
}

void Bullet::HitOrdinaryEnemy(Enemy& e, Collider* collider, const Vec3& hitPoint) {
    const bool carriedNothing = nailingColliders.empty();
    engine::FixedJoint* j = NailHelpers::BodyObject(*collider).GetComponent<engine::FixedJoint>();
    HumanSkeleton* sk = HumanSkeleton::Of(collider->sceneObject());
    // Still skewered to a live part of another enemy: the nail passes.
    if (nailingColliders.size() == 1 && e.IsFixedJoint()) return;
    e.ChgExpression(1);
    if (IsHeadAlias(collider->sceneObject().name()))
        if (Collider* head = ColliderOf(NailHelpers::PuppetBone(*collider, "Bip001 Head")))
            collider = head;
    SceneObject& obj = collider->sceneObject();
    const bool head = obj.name() == "Bip001 Head";
    if (sk) {
        const float h = GetBulletHurt() * (head && e.isSpecial ? 2.0f : 1.0f);
        sk->hurtCount += h;
        if (sk->hurtCount >= static_cast<float>(e.MaxHurt))
            TearOffLater(*this, e, *collider, hitPoint);
        if (!sk->isDisconnect) e.PlayHitSound();
    }
    if (j || (sk && sk->isDisconnect)) {
        NailingIntoWithRemoveRig(&obj, false, "NoCollison");
        return;
    }
    if (head && !e.isSpecial) {
        // The head is shot off and the nail flies on carrying it.
        e.ShootHeadAward(*collider, hitPoint);
        e.DisconnectByCollider(*collider);
        NailHelpers::JoinToNail(*this, *collider, true);
        updateShowDeep();
        AddNailingCollider(collider);
        return;
    }
    if (sk && !sk->isDisconnect) {
        e.SetPinWeight(0, 0);
        e.pinWeightInterval = 0;
        if (Enemy* other = e.hungOnEnemy.Get()) {
            other->SetPinWeight(0, 0);
            other->pinWeightInterval = 0;
        }
    }
    const float resist = e.ResistHitPower;
    if (IsCollideInPredictDistance()) {
        // Something solid just ahead: the bone is carried straight into it, unbraked.
        _gravity = {};
        const float speed = bulletVelocity.Magnitude();
        if (speed > 0) BrakeLater(predictCollisionDistance / speed + 0.1f);
        bulletVelocity *= resist * 0.3f;
        NailHelpers::JoinToNail(*this, *collider, false);
    } else {
        bulletVelocity *= resist * (carriedNothing ? 0.3f : 0.9f);
        // A second nail through an enemy already hanging on a nail keeps a fixed speed.
        if (NailHelpers::HangsOnAJoint(*collider, false))
            bulletVelocity = bulletVelocity.Normalized() * 6.0f;
        _gravity = -bulletVelocity.Normalized() * nailedEnemyAcce;
        StopMoveOnEnemy(collider);
        NailHelpers::JoinToNail(*this, *collider, true);
        NailHelpers::ShrinkCharacterCapsule(*collider);
    }
    updateShowDeep();
    AddNailingCollider(collider);
}

void Bullet::ShootBoss(Collider* collider, const Vec3& hitPoint) {
    if (!collider) return;
    Enemy* e = EnemyOf(*collider);
    if (!e) return;
    SceneObject& obj = collider->sceneObject();
    const bool carriedNothing = nailingColliders.empty();
    const bool head = obj.name() == "Bip001 Head";
    engine::FixedJoint* j = NailHelpers::BodyObject(*collider).GetComponent<engine::FixedJoint>();
    e->ChgExpression(1);
    HumanSkeleton* sk = nullptr;
    if (head) {
        if (engine::Transform* pelvis = NailHelpers::PuppetBone(*collider, "Bip001 Pelvis"))
            sk = HumanSkeleton::Of(pelvis->sceneObject());
    } else {
        sk = HumanSkeleton::Of(obj);
    }
    if (sk) {
        if (sk->type == HumanSkeleton::Type::Arm && !sk->isDisconnect) e->SetAnimatorSpeed(0.01f);
        sk->hurtCount += GetBulletHurt() * (head ? 1.5f : 1.0f);
        if (!sk->isDisconnect) {
            e->Shooted(obj);
            if (!sk->isDisconnect) e->PlayHitSound();
        }
    }
    if (j) {
        NailingIntoWithRemoveRig(&obj, false, "NoCollison");
        return;
    }
    const bool cut = sk && ((sk->type == HumanSkeleton::Type::Arm &&
                             sk->hurtCount >= static_cast<float>(e->HandMaxHurt)) ||
                            (sk->type == HumanSkeleton::Type::Pelvis &&
                             sk->hurtCount >= static_cast<float>(e->MaxHurt)));
    if (cut) {
        e->NailedAward(*collider, hitPoint, false);
        e->DisconnectByCollider(*collider);
        NailHelpers::JoinToNail(*this, *collider, true);  // the nail carries the cut part
    } else if (IsCollideInPredictDistance()) {
        _gravity = {};
        const float speed = bulletVelocity.Magnitude();
        if (speed > 0) BrakeLater(predictCollisionDistance / speed + 0.1f);
        bulletVelocity *= 3e-7f;  // the nail all but stops in the boss
        NailHelpers::JoinToNail(*this, *collider, false);
    } else {
        bulletVelocity *= carriedNothing ? 3e-7f : 9e-7f;
        if (NailHelpers::HangsOnAJoint(*collider, true))
            bulletVelocity = bulletVelocity.Normalized() * 6.0f;
        _gravity = -bulletVelocity.Normalized() * nailedEnemyAcce;
        NailHelpers::ShrinkCharacterCapsule(*collider);
    }
    updateShowDeep();
    showDeep += bulletScale * 0.2f;
    AddNailingCollider(collider);
}
