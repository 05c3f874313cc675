#include "game/enemies/enemy_impact.h"

#include "engine/core/layers.h"
#include "engine/physics/collider.h"
#include "engine/puppet/puppet.h"
#include "game/enemies/enemy.h"
#include "game/player/player.h"
#include "game/player/projectiles/bullet.h"

namespace EnemyImpact {

void Resolve(Bullet& nail, const engine::RaycastHit& hit) {
    engine::Collider* collider = hit.collider.Get();
    const int enemyLayer = engine::Layers::NameToLayer("Enemy");
    if (!collider || collider->sceneObject().layer() != enemyLayer) {
        Bullet::DefaultResolveImpact(nail, hit);
        return;
    }
    Enemy* e = Enemy::OfCollider(*collider);
    // A bone of no enemy (a torn-off piece lying around, or a stray collider): the nail
    // sticks where it hit.
    engine::SceneObject* obj = &collider->sceneObject();
    if (!e) {
        nail.NailingIntoWithRemoveRig(obj, false, "NoCollison");
        return;
    }
    const engine::Puppet* p = e->puppet.Get();
    const int muscle = engine::Puppet::FindMuscleIndex(*collider);
    const bool headShot = obj->name() == "Bip001 Head" && !e->isSpecial && p && muscle >= 0 &&
                          muscle < p->muscleCount() && p->muscle(muscle).connected &&
                          e->m_state != ActorState::Dead;
    const bool attached = e->ShotByNail(*collider, hit.point, nail.GetBulletHurt());
    // A shot-off head bursts, so the nail flies on; otherwise it stays in the bone.
    if (!attached && headShot) return;
    if (engine::Collider* still = hit.collider.Get())
        nail.NailingIntoWithRemoveRig(&still->sceneObject(), false, "NoCollison");
}

void Install() {
    Bullet::SetImpactResolver(&Resolve);
    Player::harmEnemyHook = [](Enemy& e, engine::Vec3 point, float radius, float hurt,
                               float force) {
        // The player passes radius, hurt and force in that order.
        e.HarmByPlayer(point, radius, static_cast<int>(hurt), force);
    };
    Player::enemyOfColliderHook = [](engine::Collider& c) { return Enemy::OfCollider(c); };
}

}  // namespace EnemyImpact
