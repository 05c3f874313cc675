// What a hit of the nail's flight ray means, by the collider's layer: walls hold the nail and
// pin the bones it carries, the floor lets a carried bone go, stuck nails deflect it, props go
// off and bounce it. Enemy bones: nail_enemy_hit.cpp.
#include <string>

#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/haptics.h"
#include "engine/puppet/puppet.h"
#include "game/base/cfg.h"
#include "game/base/common.h"
#include "game/base/effect_manager.h"
#include "game/base/events.h"
#include "game/base/game_run.h"
#include "game/data/data_manager.h"
#include "game/enemies/body_parts.h"
#include "game/enemies/enemy.h"
#include "game/player/player.h"
#include "game/player/projectiles/bullet.h"
#include "game/player/projectiles/nail_helpers.h"
#include "game/player/projectiles/prop_reactions.h"

using engine::Collider;
using engine::SceneObject;
using engine::Vec3;
using NailHelpers::EnemyOf;
using NailHelpers::OnLayer;

namespace {

void LightTap() {
    DataManager* data = DataManager::Instance();
    if (data && data->VibrationOpen() == 1) engine::Haptics::LightImpact();
}

// Takes a pointer to a member, so one helper can read different path fields. The fallback is used
// only when there is no EffectManager.
std::string EffectPath(std::string EffectManager::*field, const char* fallback) {
    EffectManager* effects = EffectManager::Instance();
    return effects ? effects->*field : std::string(fallback);
}

// Lets a carried bone go: the nail stays in it and the bone moves freely again.
void LetGo(Bullet& nail, Collider& bone) {
    nail.NailingIntoWithRemoveRig(&bone.sceneObject(), false, "NoCollison");
    // JoinToNail puts the joint on the object that owns the rigid body, so it is looked up there
    // and not on the collider's own object.
    if (auto* joint = NailHelpers::BodyObject(bone).GetComponent<engine::FixedJoint>())
        nail.scene().Destroy(joint);
    if (engine::Rigidbody* body = bone.attachedRigidbody())
        body->SetConstraints(engine::kConstraintsNone);
    NailHelpers::BringOutOfSolid(nail.transform().position(), bone);
}

}  // namespace

// The number of carried bones filters the hit first: 0 accepts every layer handled below, 1
// accepts walls, ground and another enemy, 2 or more only walls and ground. So GlanceOff and
// HitProp are reached from here only by an empty nail. A nail that no longer moves ignores further
// hits.
void Bullet::ResolveImpact(Collider* collider, const Vec3& hitPoint) {
    if (!isMoving || !collider) return;
    SceneObject& obj = collider->sceneObject();
    const size_t carried = skewer().bones.size();
    const bool wall = OnLayer(obj, "Obstacle");
    const bool ground = OnLayer(obj, "Ground");
    const bool enemy = OnLayer(obj, "Enemy");
    // A carrying nail only meets walls, floors and (with one bone) other enemies.
    if (carried > 0 && !wall && !ground && !enemy) return;
    if (carried >= 2 && enemy) return;
    if (carried == 1 && enemy) {
        const Collider* own = skewer().bones.front().Get();
        if (own && engine::Puppet::FindPuppet(*own) == engine::Puppet::FindPuppet(*collider))
            return;  // its own enemy's other bones
        // A body part flagged isDisconnect does not count as a hit for a nail that already carries
        // a bone.
        const HumanSkeleton* sk = HumanSkeleton::Of(obj);
        if (sk && sk->isDisconnect) return;
    }
    if (wall) {
        HitWall(obj, hitPoint);
    } else if (OnLayer(obj, "NailedNail")) {
        GlanceOff();
    } else if (ground) {
        HitGround();
    } else if (OnLayer(obj, "Prop")) {
        HitProp(*collider, hitPoint);
    } else if (enemy) {
        HitEnemy(*collider, hitPoint);
    }
}

// On the Obstacle layer the tag still matters: a wall also tagged Obstacle takes the nail in, any
// other only stops it and turns its collider solid. An empty nail is finished here; a carrying one
// goes on to tell the enemies.
void Bullet::HitWall(SceneObject& wall, const Vec3& hitPoint) {
    const bool carrying = !skewer().bones.empty();
    if (wall.CompareTag("Obstacle")) {
        if (carrying)
            NailingIntoWithFixedJoint(&wall, true);  // the carried bones are pinned to it
        else
            NailingIntoWithRemoveRig(&wall, true, "NailedNail");
    } else {
        Common::SetLayer(&sceneObject(), "NoCollison", true);
        if (Collider* c = _collider.Get()) c->SetIsTrigger(false);
        SetMovingFlag(false);
    }
    if (!carrying) {
        removeSelf();
        return;
    }
    NailEnemy(hitPoint);
    engine::Handle<Collider> first = skewer().bones.front();
    if (first && first->sceneObject().name() == "Bip001 Head") {
        // The bone's position is read after the 0.3 s, so the effect appears where the head is
        // then. A handle is captured because the bone may be destroyed in the meantime.
        routines.push_back(scene().routines().Delay(this, 0.3f, [this, first] {
            const Vec3 at = first ? first->transform().position() : Vec3{};
            EffectManager::SpawnEffect(
                scene(),
                EffectPath(&EffectManager::EnemyBombHeadEffectTemplate, "Effects/EnemyBombHead"),
                at);
        }));
    }
}

// The count decides: with 1 bone, the bone is freed and its enemy's pin weight restored; with 2,
// the nail bounces without being removed and only the second bone's enemy is restored; otherwise
// it bounces and is removed.
void Bullet::HitGround() {
    const size_t carried = skewer().bones.size();
    if (carried == 1) {
        Collider* bone = skewer().bones.front().Get();
        if (!bone) return;
        Enemy* e = EnemyOf(*bone);
        LetGo(*this, *bone);
        if (e) e->SetPinWeight(1, 0);  // it stands up again where it fell
        return;
    }
    Bounce();
    if (carried != 2) {
        removeSelf();
        return;
    }
    if (Collider* second = skewer().bones[1].Get())
        if (Enemy* e = EnemyOf(*second)) e->SetPinWeight(1, 0);
}

void Bullet::HitProp(Collider& collider, const Vec3& hitPoint) {
    SceneObject& prop = collider.sceneObject();
    LightTap();
    Bounce();
    removeSelf();
    const std::string tag = prop.tag();
    if (tag == "Diamond") {
        EffectManager::SpawnEffect(
            scene(), EffectPath(&EffectManager::ShootDiamondEffectTemplate, "Effects/ShootDiamond"),
            prop.transform().position());
        // Gone at once: a second nail in the same step must not pay again.
        scene().DestroyImmediate(&prop);
        // The prop is gone by now, so the hint is placed at the hit point and not at the prop.
        Events::Emit(Events::HintNumber{hitPoint, Cfg::goldPrize[4]});
    } else if (tag == "OilDrum" || tag == "Missile") {
        PropReactions::React(tag, prop, "Explosion");
    } else if (tag == "OrganArrow" || tag == "OrganGrind" || tag == "OrganSky" ||
               tag == "OrganRollPrick") {
        PropReactions::React(tag, prop, "OpenOrgan");
    } else if (tag == "OrganBall" || tag == "OrganGround") {
        // The reaction may destroy the prop and its collider with it, so the handle is checked
        // before the collider is destroyed.
        engine::Handle<Collider> trigger(&collider);
        PropReactions::React(tag, prop, "OpenOrgan");
        if (Collider* c = trigger.Get()) scene().Destroy(c);  // these fire once
    }
}

void Bullet::GlanceOff() {
    Deflect();
    EffectManager::SpawnEffect(
        scene(), EffectPath(&EffectManager::NailedIronEffectTemplate, "Effects/NailedIron"),
        hitInfo.point);
    if (GameRun* game = GameRun::Current())
        if (Player* player = game->player.Get()) player->PlayHitIronSound();
    removeSelf();
}

// After the delay _gravity is set once, straight against the flight direction of that moment, with
// size nailedEnemyAcce: a velocity of (0, 0, 30) and a value of 50 give (0, 0, -50). A zero
// velocity has no direction to brake against, so it is skipped.
void Bullet::BrakeLater(float delay) {
    routines.push_back(scene().routines().Delay(this, delay, [this] {
        if (bulletVelocity.SqrMagnitude() > 0)
            _gravity = -bulletVelocity.Normalized() * nailedEnemyAcce;
    }));
}
