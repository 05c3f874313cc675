// A nail meeting an enemy's bone: the enemy takes the hit and says what happens to the nail
// (Enemy::TakeHit); the nail does the physical part: it glances off armour and iron, stays in
// a pinned or torn-off bone, carries a shot-off head, or carries the bone on, braking.
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/platform/haptics.h"
#include "game/data/data_manager.h"
#include "game/enemies/enemy.h"
#include "game/player/projectiles/bullet.h"
#include "game/player/projectiles/nail_helpers.h"

using engine::Collider;
using engine::SceneObject;
using engine::Vec3;
using NailHelpers::EnemyOf;

Hit Bullet::MakeHit(Collider& collider, const Vec3& hitPoint, bool withHurt) const {
    Hit hit;
    hit.source = HitSource::Nail;
    hit.collider = &collider;
    hit.layer = collider.sceneObject().layer();
    hit.target = &collider.sceneObject();
    hit.by = &const_cast<SceneObject&>(sceneObject());
    hit.point = hitPoint;
    hit.direction = Forward();
    hit.hurt = withHurt ? GetBulletHurt() : 0.0f;
    return hit;
}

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
    if (e->Deflects(obj)) {
        GlanceOff();
        e->TakeHit(MakeHit(collider, hitPoint, true));
        return;
    }
    // Still skewered to a live part of another enemy: the nail passes.
    if (!e->isBoss && skewer().bones.size() == 1 && e->IsFixedJoint()) return;
    const bool carriedNothing = skewer().bones.empty();
    const HitResult result = e->TakeHit(MakeHit(collider, hitPoint, true));
    Collider* bone = result.collider ? result.collider : &collider;
    switch (result.response) {
        case HitResponse::Deflect:
            GlanceOff();
            return;
        case HitResponse::Stick:
            NailingIntoWithRemoveRig(&bone->sceneObject(), false, "NoCollison");
            return;
        case HitResponse::CarryHead:
            NailHelpers::JoinToNail(*this, *bone, true);
            updateShowDeep();
            AddNailingCollider(bone);
            return;
        case HitResponse::CutOff:
            NailHelpers::JoinToNail(*this, *bone, true);  // the nail carries the cut part
            FinishBossHit(*bone);
            return;
        case HitResponse::Carry:
            if (e->isBoss)
                CarryBossPart(*bone, carriedNothing);
            else
                CarryBone(*e, *bone, carriedNothing);
            return;
    }
}

void Bullet::CarryBone(Enemy& e, Collider& bone, bool carriedNothing) {
    const float resist = e.ResistHitPower;
    if (IsCollideInPredictDistance()) {
        // Something solid just ahead: the bone is carried straight into it, unbraked.
        _gravity = {};
        const float speed = bulletVelocity.Magnitude();
        if (speed > 0) BrakeLater(predictCollisionDistance / speed + 0.1f);
        bulletVelocity *= resist * 0.3f;
        NailHelpers::JoinToNail(*this, bone, false);
    } else {
        bulletVelocity *= resist * (carriedNothing ? 0.3f : 0.9f);
        // A second nail through an enemy already hanging on a nail keeps a fixed speed.
        if (NailHelpers::HangsOnAJoint(bone, false))
            bulletVelocity = bulletVelocity.Normalized() * 6.0f;
        _gravity = -bulletVelocity.Normalized() * nailedEnemyAcce;
        StopMoveOnEnemy(&bone);
        NailHelpers::JoinToNail(*this, bone, true);
        NailHelpers::ShrinkCharacterCapsule(bone);
    }
    updateShowDeep();
    AddNailingCollider(&bone);
}

void Bullet::CarryBossPart(Collider& bone, bool carriedNothing) {
    if (IsCollideInPredictDistance()) {
        _gravity = {};
        const float speed = bulletVelocity.Magnitude();
        if (speed > 0) BrakeLater(predictCollisionDistance / speed + 0.1f);
        bulletVelocity *= 3e-7f;  // the nail all but stops in the boss
        NailHelpers::JoinToNail(*this, bone, false);
    } else {
        bulletVelocity *= carriedNothing ? 3e-7f : 9e-7f;
        if (NailHelpers::HangsOnAJoint(bone, true))
            bulletVelocity = bulletVelocity.Normalized() * 6.0f;
        _gravity = -bulletVelocity.Normalized() * nailedEnemyAcce;
        NailHelpers::ShrinkCharacterCapsule(bone);
    }
    FinishBossHit(bone);
}

void Bullet::FinishBossHit(Collider& bone) {
    updateShowDeep();
    showDeep += bulletScale * 0.2f;
    AddNailingCollider(&bone);
}
